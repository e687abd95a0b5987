// SPDX-License-Identifier: GPL-3.0-or-later
// Reading song files shaped as hostile input, each at a size and at twice that size: the time
// must grow linearly (about twice for twice the input), never with the square of it.
//   HostileSongRead/sections/N   N "#NOTES" sections of one empty measure (the aim: 200,000 in
//                                under 1 s)
//   HostileSongRead/stops/N      N stops at the same beat (the most the reader takes is 100,000;
//                                a million, 2 MB of commas, is refused at once)
//   HostileSongRead/bpms/N       N tempo entries in falling beat order
// The tempo songs name two minutes of silence, so the tempo becomes markers over all of it (each
// read decodes it again, a constant part of every size); the sections song names no music.
//
//   varnock_bench --benchmark_filter=HostileSongRead
#include <benchmark/benchmark.h>

#include "BenchSongs.h"
#include "document/Workspace.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

enum Shape { Sections, Stops, Bpms };

std::string hostileSong(Shape shape, int64_t count, const std::string& music)
{
    std::string text = "#TITLE:Hostile;\n#OFFSET:0;\n#MUSIC:" + music + ";\n";
    switch (shape) {
    case Sections:
        text += "#BPMS:0=120;\n";
        for (int64_t i = 0; i < count; ++i)
            text += "#NOTES:dance-single: :Easy:1:0,0,0,0,0:0000;\n";
        break;
    case Stops:
        text += "#BPMS:0=120;\n#STOPS:";
        for (int64_t i = 0; i < count; ++i)
            text += i ? ",0=0.001" : "0=0.001";
        text += ";\n";
        break;
    case Bpms:
        text += "#BPMS:0=120";
        for (int64_t i = count - 1; i > 0; --i)
            text += "," + std::to_string(i) + "=120";
        text += ";\n";
        break;
    }
    return text;
}

void HostileSongRead(benchmark::State& state, Shape shape)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string music = cachedMonoWav("varnock-bench-silence-2min", 120 * 44100,
                                            [](uint32_t, int16_t* out, uint32_t count) { std::fill_n(out, count, 0); });
    const std::filesystem::path path = std::filesystem::path(music).parent_path() / "varnock-bench-hostile.sm";
    const std::string musicName = shape == Sections ? "absent.ogg" : std::filesystem::path(music).filename().string();
    const std::string text = hostileSong(shape, state.range(0), musicName);
    std::ofstream(path, std::ios::binary) << text;
    ScriptedAnswers script;
    auto workspace = std::make_unique<Workspace>();
    workspace->windowServices.setScript(&script);
    workspace->statusBar.create();
    workspace->startUpChart();
    bool read = false;
    for (auto _ : state) {
        workspace->windowServices.clearMessages();
        read = workspace->readSong(path.string());
        benchmark::DoNotOptimize(read);
    }
    state.counters["read"] = read ? 1 : 0;
    state.counters["file_bytes"] = static_cast<double>(text.size());
    std::filesystem::remove(path);
}

BENCHMARK_CAPTURE(HostileSongRead, sections, Sections)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileSongRead, stops, Stops)->Arg(50'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileSongRead, bpms, Bpms)->Arg(8'000)->Arg(16'000)->Arg(32'000)->Unit(benchmark::kMillisecond);

}  // namespace
