// SPDX-License-Identifier: GPL-3.0-or-later
// Whole frames at the fine zoom: a step between two levels (203 samples a row) and the whole
// song on the view, where each waveform row folds many table entries and the arrows are bars.
// Waveform shown, 1000 beat markers, 20 stops and 3000 arrows over the first three minutes, the
// music 90 seconds in. Arguments: song length in minutes and the zoom step (-1: the whole song).
//
//   varnock_bench --benchmark_filter='^FineZoomFrame'
#include <benchmark/benchmark.h>

#include "BenchSongs.h"
#include "document/Workspace.h"
#include "render/FramePainter.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <string>

namespace {

// A loud square-ish tone with a beat, so the peaks and the loudness both vary.
std::string loudSong(int minutes)
{
    const uint32_t frames = static_cast<uint32_t>(minutes) * 60u * 44100u;
    return cachedMonoWav("varnock-bench-loud-" + std::to_string(minutes) + "min", frames,
                         [](uint32_t start, int16_t* out, uint32_t count) {
                             for (uint32_t i = 0; i < count; ++i) {
                                 const uint32_t frame = start + i;
                                 const int beat = (frame % 12600) < 2000 ? 30000 : 14000;
                                 out[i] = static_cast<int16_t>((frame / 40) % 2 == 0 ? beat : -beat);
                             }
                         });
}

void FineZoomFrame(benchmark::State& state)
{
    QGuiApplication& application = benchGuiApplication();
    (void)application;
    const int minutes = static_cast<int>(state.range(0));
    const int step = static_cast<int>(state.range(1));
    Workspace workspace;
    FramePainter painter{workspace};
    workspace.startUpView(Renderer::ViewHeight - 2);
    painter.init();
    workspace.startUpChart();
    workspace.musicPlayer.loadMusic(loudSong(minutes), "bench");
    BeatChart& chart = workspace.beatChart;
    for (int k = 0; k < 1000; ++k)
        chart.insert(AddBeatAt, k * 7938);
    for (int k = 0; k < 20; ++k)
        chart.insert(AddStopAt, (k * 50 + 10) * 7938, (k * 50 + 10) * 7938 + 5000);
    for (int k = 0; k < 3000; ++k)
        chart.insert(AddArrowAt, k % 4, 16, 0, 0, 1.0 + k / 3 + (k % 3) * 0.25);
    workspace.musicPlayer.seek(90 * 44100);
    workspace.zoomView.setShowWaveform(true);
    workspace.beatChart.setLayerShown(ObjectKind::ArrowStop, true);
    workspace.zoomView.setPreset(1);
    workspace.zoomView.zoomFine(step < 0 ? 1000 : step);
    state.counters["samplesPerRow"] = workspace.zoomView.samplesPerPixel();
    for (int frame = 0; frame < 50; ++frame)
        painter.frameTick();
    for (auto _ : state) {
        painter.frameTick();
        benchmark::DoNotOptimize(painter.renderer().image().constBits());
    }
}

}  // namespace

BENCHMARK(FineZoomFrame)
    ->ArgNames({"minutes", "step"})
    ->ArgsProduct({{3, 30}, {20, -1}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
