// SPDX-License-Identifier: GPL-3.0-or-later
// The "--info" report of a dense song (five charts, about 16,500 arrows in the four slots, 770 KB)
// whose music is absent (SongInfo/0) or a 150-second 44100 Hz 16-bit stereo WAV of 26 MB
// (SongInfo/1), written to /dev/null. With its music the report should cost little more than
// without: the music's length is all it needs of it. The process's own start-up is not in it;
// compare whole runs against "--version" for that.
//
//   varnock_bench --benchmark_filter='^SongInfo/' --benchmark_repetitions=5
//                 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/SongFileTools.h"
#include "memory/MemoryShapes.h"

namespace {

// 150 seconds of stereo noise as a plain WAV file, kept between runs.
std::string longWav(const std::filesystem::path& path)
{
    constexpr uint32_t Frames = 150 * 44100;
    constexpr uint32_t DataBytes = Frames * 4;
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) == 44 + DataBytes)
        return path.string();
    std::string header = "RIFF";
    auto word = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    word(36 + DataBytes, 4);
    header += "WAVEfmt ";
    word(16, 4);
    word(1, 2);         // PCM
    word(2, 2);         // channels
    word(44100, 4);     // frames per second
    word(44100 * 4, 4); // bytes per second
    word(4, 2);         // bytes per frame
    word(16, 2);        // bits
    header += "data";
    word(DataBytes, 4);
    std::vector<char> data(DataBytes);
    uint32_t state = 5;
    for (char& byte : data) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    std::ofstream out(path, std::ios::binary);
    out << header;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return path.string();
}

void SongInfo(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const bool withMusic = state.range(0) != 0;
    const std::string music = withMusic ? longWav(folder / "varnock-bench-info-music.wav") : "absent.wav";
    const std::filesystem::path song = folder / "varnock-bench-info.sm";
    std::ofstream(song, std::ios::binary) << memoryshapes::denseChart(std::filesystem::path(music).filename().string());

    // The report goes to /dev/null; the benchmark's own output comes back once it is done.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    for (auto _ : state) {
        benchmark::DoNotOptimize(printSongFileInfo(song.string().c_str()));
        std::fflush(stdout);
    }
    dup2(saved, STDOUT_FILENO);
    close(null);
    close(saved);
    std::filesystem::remove(song);
}
BENCHMARK(SongInfo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
