// SPDX-License-Identifier: GPL-3.0-or-later
// Building the waveform tables of a three-minute song, as loading music does once.

#include "timeline/AudioDecoder.h"
#include "timeline/PeakTables.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Times PeakTables::build on a generated three-minute stereo song. The song is made once before
// the timed loop, and one PeakTables object is rebuilt from it on each pass, so generation stays
// out of the figure. Items per second are therefore song frames per second.
DecodedAudio threeMinuteSong()
{
    const int64_t frames = int64_t{3} * 60 * kMusicFrameRate;
    DecodedAudio audio;
    audio.samples.resize(static_cast<size_t>(frames) * 2);
    uint32_t noise = 1;
    for (int64_t i = 0; i < frames; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double tone = 12000.0 * std::sin(static_cast<double>(i) * 0.0627);
        // The shift keeps the top 12 bits with their sign, so hiss runs from -2048 to 2047; with
        // the 12000 tone the sum stays within 14048 of zero and fits int16_t.
        const double hiss = static_cast<double>(static_cast<int32_t>(noise) >> 20);
        audio.samples[static_cast<size_t>(i) * 2] = static_cast<int16_t>(tone + hiss);
        audio.samples[static_cast<size_t>(i) * 2 + 1] = static_cast<int16_t>(-tone + hiss);
    }
    return audio;
}

void BM_PeakTablesBuildThreeMinutes(benchmark::State& state)
{
    const DecodedAudio song = threeMinuteSong();
    PeakTables tables;
    for (auto _ : state) {
        tables.build(song);
        benchmark::DoNotOptimize(tables.table(3).data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * song.frames());
    state.counters["table_bytes"] = static_cast<double>(tables.tableBytes());
}
BENCHMARK(BM_PeakTablesBuildThreeMinutes)->Unit(benchmark::kMillisecond);

}  // namespace
