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
#include <memory>
#include <string>
#include <vector>

#include "BenchSongs.h"
#include "document/SongFileTools.h"
#include "memory/MemoryShapes.h"

namespace {

// 150 seconds of stereo noise as a plain WAV file, kept between runs.
std::string longWav()
{
    auto state = std::make_shared<uint32_t>(5u);
    return cachedWav("varnock-bench-info-music", 150 * 44100, 2, [state](uint32_t, int16_t* out, uint32_t count) {
        for (uint32_t i = 0; i < count * 2; ++i) {
            *state = *state * 1664525u + 1013904223u;
            out[i] = static_cast<int16_t>(*state >> 16);
        }
    });
}

void SongInfo(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const bool withMusic = state.range(0) != 0;
    const std::string music = withMusic ? longWav() : "absent.wav";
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
