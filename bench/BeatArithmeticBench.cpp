// SPDX-License-Identifier: GPL-3.0-or-later
// A frame's worth of beat-to-sample conversions: the arrow layer places each of 3000 arrows of a
// dense chart with MusicPlayer::beatToSample, over 1000 beat markers and a number of arrow
// stops (the argument). The target is under 0.2 ms per frame. Each plain call still looks at
// every stop, if only to see that its interval holds none (the lists may be out of order during a
// drag), so a frame with many stops is cheaper through a BeatTimeline prepared once for the frame.
//
//   varnock_bench --benchmark_filter=BeatArithmetic
#include <benchmark/benchmark.h>

#include <vector>

#include "document/Workspace.h"

namespace {

constexpr int Markers = 1000;
constexpr int Arrows = 3000;
constexpr SamplePos Spacing = 22050;  // 120 BPM

struct DenseChart {
    explicit DenseChart(int stopCount)
    {
        for (int k = 0; k < Markers; ++k) {
            ChartObject marker;
            marker.kind = static_cast<int32_t>(ObjectKind::Beat);
            marker.samplePos = k * Spacing;
            chart.beats.push_back(marker);
        }
        // Stops of a quarter beat on evenly spread beats, inside their intervals.
        for (int i = 0; i < stopCount; ++i) {
            const SamplePos start = (1 + i * (Markers - 2) / stopCount) * Spacing + Spacing / 2;
            for (SamplePos end : {start, start + Spacing / 4}) {
                ChartObject stopEnd;
                stopEnd.kind = static_cast<int32_t>(ObjectKind::ArrowStop);
                stopEnd.samplePos = end;
                chart.stops.push_back(stopEnd);
            }
        }
        for (int i = 0; i < Arrows; ++i)
            beats.push_back(1.0 + (Markers - 1) * static_cast<double>(i) / Arrows);
    }

    Workspace workspace;
    BeatChart& chart = workspace.beatChart;
    MusicPlayer& music = workspace.musicPlayer;
    std::vector<double> beats;
};

void BM_BeatArithmeticFrameOfArrows(benchmark::State& state)
{
    DenseChart song(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int64_t sum = 0;
        for (double beat : song.beats)
            sum += song.music.beatToSample(beat);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["arrows"] = Arrows;
    state.counters["stops"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_BeatArithmeticFrameOfArrows)->Arg(0)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// The same frame through a timeline prepared once per frame, as a layer placing many arrows can.
void BM_BeatArithmeticFrameOfArrowsPrepared(benchmark::State& state)
{
    DenseChart song(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const BeatTimeline timeline(song.music.beatGrid());
        int64_t sum = 0;
        for (double beat : song.beats)
            sum += timeline.sampleOfBeat(beat);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["arrows"] = Arrows;
    state.counters["stops"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_BeatArithmeticFrameOfArrowsPrepared)->Arg(0)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// The status bar's once-a-frame read-outs on the same chart: beat and tempo at the position.
void BM_BeatArithmeticStatusReadouts(benchmark::State& state)
{
    DenseChart song(20);
    for (auto _ : state) {
        benchmark::DoNotOptimize(song.music.currentBeat());
        benchmark::DoNotOptimize(song.music.currentTempo());
        benchmark::DoNotOptimize(song.music.nearestSnapBeat(0, 4));
    }
}
BENCHMARK(BM_BeatArithmeticStatusReadouts)->Unit(benchmark::kMicrosecond);

}  // namespace
