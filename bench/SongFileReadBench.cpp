// Reading a large song file: about 2 MB of text, four charts of 192-row measures, a tempo change
// every few beats and some stops, 120 seconds of (absent) music. Reports the file bytes read per
// second; the aim is at least 50 MB/s.
//
//   varnock_bench --benchmark_filter=SongFileRead
#include <benchmark/benchmark.h>

#include "app/core/AppObjects.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace {

std::string largeSong()
{
    std::mt19937 random(7);
    std::string text = "#TITLE:Bench;\r\n#MUSIC:absent.ogg;\r\n#OFFSET:-0.100;\r\n#BPMS:0.000=150.000";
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
    const std::string text = largeSong();
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "varnock-bench-song.sm";
    std::ofstream(path, std::ios::binary) << text;
    ScriptedAnswers script;
    auto objects = std::make_unique<AppObjects>();
    objects->windowServices.setScript(&script);
    objects->statusBar.create();
    startUpChart();
    for (auto _ : state) {
        objects->windowServices.clearMessages();
        benchmark::DoNotOptimize(objects->smFile.read(path.string()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["file_bytes"] = static_cast<double>(text.size());
    std::filesystem::remove(path);
}
BENCHMARK(SongFileRead)->Unit(benchmark::kMillisecond);

}  // namespace
