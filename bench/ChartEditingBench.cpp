// SPDX-License-Identifier: GPL-3.0-or-later
// Chart edits on a busy song: the extreme autofill (a marker on every sample of a minute of
// music), and the mouse on a chart of 1000 markers, 20 stops and 3000 arrows (a press visits
// every object once, a drag step the markers and stops, the release normalizes).
//
//   varnock_bench --benchmark_filter=Chart
#include <benchmark/benchmark.h>

#include "document/Workspace.h"
#include "render/FramePainter.h"
#include "BenchSongs.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Silence; only the length matters here.
std::string writeSilence(uint32_t frames)
{
    return cachedMonoWav("varnock-chart-bench-" + std::to_string(frames), frames,
                         [](uint32_t, int16_t* out, uint32_t count) { std::fill(out, out + count, int16_t(0)); });
}

struct ChartSession {
    explicit ChartSession(uint32_t frames)
    {
        benchGuiApplication();
        workspace = std::make_unique<Workspace>();
        workspace->startUpView(Renderer::ViewHeight - 2);
        workspace->startUpChart();
        workspace->musicPlayer.loadMusic(writeSilence(frames), "bench");
    }
    std::unique_ptr<Workspace> workspace;
};

void ChartAutofillEverySample(benchmark::State& state)
{
    ChartSession session(60 * 44100);
    BeatChart* chart = &session.workspace->beatChart;
    for (auto _ : state) {
        chart->fillBeatsEvenly(1e9, 0);
        benchmark::DoNotOptimize(chart->beats.size());
    }
    state.counters["markers"] = static_cast<double>(chart->beats.size());
}
BENCHMARK(ChartAutofillEverySample)->Unit(benchmark::kMillisecond)->Iterations(3);

void ChartMouseDragOnBusyChart(benchmark::State& state)
{
    ChartSession session(5 * 60 * 44100);
    BeatChart* chart = &session.workspace->beatChart;
    // 1000 markers 13230 samples apart (200 BPM), 20 stops, 3000 arrows on 16th grid points.
    for (int i = 0; i < 1000; ++i)
        chart->insert(AddBeatAt, i * 13230);
    for (int i = 0; i < 20; ++i)
        chart->insert(AddStopAt, 100000 + i * 500000, 110000 + i * 500000);
    for (int i = 0; i < 3000; ++i)
        chart->insert(AddArrowAt, i % 4, 16, 0, 0, 1.0 + i * 0.25);
    chart->normalize();
    chart->setSelection(true, false);
    for (auto _ : state) {
        // Press on a selected marker beside the waveform area, drag it down and back, release.
        chart->onMouseMove(705, chart->beats[3].top + 3);
        chart->onMouseDown(false);
        for (int step = 0; step < 10; ++step)
            chart->onMouseMove(705, chart->mouseY + (step < 5 ? 1 : -1));
        chart->onMouseUp();
    }
}
BENCHMARK(ChartMouseDragOnBusyChart)->Unit(benchmark::kMicrosecond);

}  // namespace
