// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the tempo tags from the markers after a timing edit, as a save does: a steady song
// whose beat is not a whole number of samples (one entry), and one whose every eighth beat holds
// a tempo change between whole beats (an entry at each). The argument is the number of markers.
//
//   varnock_bench --benchmark_filter=TempoWrite
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "songfile/SmTiming.h"

namespace {

std::vector<SamplePos> steadyMarkers(int count, double bpm)
{
    std::vector<SamplePos> markers;
    for (int k = 0; k < count; ++k)
        markers.push_back(static_cast<SamplePos>(std::trunc(1234.5 + k * 2646000.0 / bpm)));
    return markers;
}

void BM_TempoWriteSteady(benchmark::State& state)
{
    const std::vector<SamplePos> markers = steadyMarkers(static_cast<int>(state.range(0)), 128.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(timingFromMarkers(markers, {}));
}
BENCHMARK(BM_TempoWriteSteady)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TempoWriteProfiles(benchmark::State& state)
{
    const std::vector<SamplePos> markers = steadyMarkers(static_cast<int>(state.range(0)), 150.0);
    std::vector<TempoProfile> profiles(markers.size());
    for (size_t k = 0; k < profiles.size(); k += 8)
        profiles[k].knots = {{0.5, 0.25}};
    for (auto _ : state)
        benchmark::DoNotOptimize(timingFromMarkers(markers, {}, profiles));
}
BENCHMARK(BM_TempoWriteProfiles)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
