// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a large song file: about 2 MB of text, four charts of 192-row measures, a tempo change
// every few beats and some stops. Reports the file bytes read per second; the aim is at least
// 250 MB/s for the text itself, read while the music it names is absent (SongFileRead/0), and at
// most four times the time of ReadLimit/0.
// SongFileRead/1 names 120 seconds of silent music that is there, so the chart gets its beat
// markers and stops and every arrow is placed between them; that read includes decoding the
// music, which MusicLoadBench measures on its own. ReadLimit/N reads the same file and only finds
// its lines, the floor for any reader; read the ratio of the two from one run:
//
//   varnock_bench --benchmark_filter='^(SongFileRead|ReadLimit)/0$'
//                 --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include "document/Workspace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// 16-bit stereo silence as a plain WAV file.
void writeSilentWav(const std::filesystem::path& path, uint32_t frames)
{
    auto word = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    const uint32_t dataBytes = frames * 4;
    std::string header = "RIFF";
    word(header, 36 + dataBytes, 4);
    header += "WAVEfmt ";
    word(header, 16, 4);
    word(header, 1, 2);         // PCM
    word(header, 2, 2);         // channels
    word(header, 44100, 4);     // frames per second
    word(header, 44100 * 4, 4); // bytes per second
    word(header, 4, 2);         // bytes per frame
    word(header, 16, 2);        // bits
    header += "data";
    word(header, dataBytes, 4);
    std::ofstream out(path, std::ios::binary);
    out << header << std::string(dataBytes, '\0');
}

std::string largeSong(const std::string& music)
{
    std::mt19937 random(7);
    std::string text = "#TITLE:Bench;\r\n#MUSIC:" + music + ";\r\n#OFFSET:-0.100;\r\n#BPMS:0.000=150.000";
    for (int beat = 8; beat < 600; beat += 8)
        text += "," + std::to_string(beat) + ".000=" + std::to_string(140 + beat % 20) + ".000";
    text += ";\r\n#STOPS:";
    for (int beat = 16; beat < 600; beat += 32)
        text += (beat > 16 ? "," : "") + std::to_string(beat) + ".000=0.100";
    text += ";\r\n";
    const char* difficulties[] = {"Easy", "Medium", "Hard", "Challenge"};
    const char* kinds = "1111222344M";
    for (const char* difficulty : difficulties) {
        text += "#NOTES:\r\n     dance-single:\r\n     :\r\n     " + std::string(difficulty) +
                ":\r\n     9:\r\n     0,0,0,0,0:\r\n";
        for (int measure = 0; measure < 430; ++measure) {
            if (measure)
                text += ",\r\n";
            for (int row = 0; row < 192; ++row) {
                std::string line = "0000";
                if (row % 12 == 0)
                    line[random() % 4] = kinds[random() % 11];
                text += line + "\r\n";
            }
        }
        text += ";\r\n";
    }
    return text;
}

void SongFileRead(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const bool withMusic = state.range(0) != 0;
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::filesystem::path musicPath = folder / "varnock-bench-music.wav";
    if (withMusic)
        writeSilentWav(musicPath, 120 * 44100);
    const std::string text = largeSong(withMusic ? musicPath.filename().string() : "absent.ogg");
    const std::filesystem::path path = folder / "varnock-bench-song.sm";
    std::ofstream(path, std::ios::binary) << text;
    ScriptedAnswers script;
    auto workspace = std::make_unique<Workspace>();
    workspace->windowServices.setScript(&script);
    workspace->statusBar.create();
    workspace->startUpChart();
    for (auto _ : state) {
        workspace->windowServices.clearMessages();
        benchmark::DoNotOptimize(workspace->readSong(path.string()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["file_bytes"] = static_cast<double>(text.size());
    state.counters["markers"] = static_cast<double>(workspace->beatChart.beats.size());
    size_t arrows = 0;
    for (const auto& slot : workspace->beatChart.arrows)
        arrows += slot.size();
    state.counters["arrows"] = static_cast<double>(arrows);
    std::filesystem::remove(path);
    std::filesystem::remove(musicPath);
}
BENCHMARK(SongFileRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A plain read of the file and a memchr scan for its line feeds.
size_t readAndCountLines(const std::string& path, std::vector<char>& buffer)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    size_t size = 0;
    for (size_t got = 0; (got = std::fread(buffer.data() + size, 1, buffer.size() - size, file)) > 0;) {
        size += got;
        if (size == buffer.size())
            buffer.resize(buffer.size() * 2);
    }
    std::fclose(file);
    size_t lines = 0;
    const char* at = buffer.data();
    const char* const end = buffer.data() + size;
    while (const void* feed = std::memchr(at, '\n', static_cast<size_t>(end - at))) {
        ++lines;
        at = static_cast<const char*>(feed) + 1;
    }
    return lines;
}

void ReadLimit(benchmark::State& state)
{
    const bool withMusic = state.range(0) != 0;
    const std::string text = largeSong(withMusic ? "varnock-bench-music.wav" : "absent.ogg");
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "varnock-bench-limit.sm";
    std::ofstream(path, std::ios::binary) << text;
    std::vector<char> buffer(1 << 16);
    size_t lines = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lines = readAndCountLines(path.string(), buffer));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["file_bytes"] = static_cast<double>(text.size());
    state.counters["lines"] = static_cast<double>(lines);
    std::filesystem::remove(path);
}
BENCHMARK(ReadLimit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
