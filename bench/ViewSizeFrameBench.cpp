// SPDX-License-Identifier: GPL-3.0-or-later
// Whole frames of a large view: 1920 x 1080, and the same view on a 3840 x 2160 screen at device
// pixel ratio 2, with the waveform shown, 1000 beat markers, 20 stops and 10,000 arrows in the
// current chart, at the closest and the farthest zoom, on a 3- and a 30-minute song. Arguments:
// the view's width and height, the pixel ratio, zoom (1 closest, 5 farthest), minutes.
//
//   varnock_bench --benchmark_filter='^ViewSizeFrame' --benchmark_repetitions=3
//                 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include "BenchSongs.h"
#include "document/Workspace.h"
#include "render/FramePainter.h"

namespace {

// Band-limited noise with a slow swell, so every zoom has peaks of all sizes.
std::string noiseSong(int minutes)
{
    const uint32_t frames = static_cast<uint32_t>(minutes) * 60u * 44100u;
    auto state = std::make_shared<std::pair<uint32_t, double>>(7u, 0.0);
    return cachedMonoWav("varnock-bench-view-" + std::to_string(minutes) + "min", frames,
                         [state](uint32_t start, int16_t* out, uint32_t count) {
                             for (uint32_t i = 0; i < count; ++i) {
                                 state->first = state->first * 48271u % 2147483647u;
                                 const double swell = 0.3 + 0.7 * ((start + i) % 88200) / 88200.0;
                                 state->second = 0.8 * state->second + 0.2 * (double(state->first % 65536) - 32768.0);
                                 out[i] = static_cast<int16_t>(state->second * swell);
                             }
                         });
}

// 1000 markers 7938 samples apart from 60 s on, a stop every 50 markers, and ten arrows per beat
// on the 16th grid (no two on one beat and column).
void buildBusyChart(BeatChart& chart)
{
    chart.clearChart();
    constexpr int32_t First = 60 * 44100, Interval = 7938;
    for (int k = 0; k < 1000; ++k)
        chart.insert(AddBeatAt, First + k * Interval);
    for (int k = 0; k < 20; ++k)
        chart.insert(AddStopAt, First + (k * 50 + 10) * Interval, First + (k * 50 + 10) * Interval + 5000);
    for (int k = 0; k < 10000; ++k) {
        const int slot = k % 10, sub = slot % 4;
        chart.insert(AddArrowAt, (slot / 4 + sub) % 4, 16, 0, 0, 1.0 + k / 10 + sub * 0.25);
    }
    chart.normalize();
}

struct LargeViewSession {
    LargeViewSession(int width, int height, double ratio, int minutes)
    {
        workspace.startUpView(Renderer::ViewHeight - 2);
        painter.init();
        workspace.startUpChart();
        workspace.resizeView(width, height, ratio);
        workspace.musicPlayer.loadMusic(noiseSong(minutes), "bench");
        buildBusyChart(workspace.beatChart);
        workspace.musicPlayer.seek(90 * 44100);
        workspace.zoomView.setShowWaveform(true);
        workspace.beatChart.setLayerShown(ObjectKind::ArrowStop, true);
        workspace.beatChart.setLayerShown(ObjectKind::Arrow, true);
        workspace.musicPlayer.setSnap(4, true);
    }
    QGuiApplication& application = benchGuiApplication();
    Workspace workspace;
    FramePainter painter{workspace};
};

void ViewSizeFrame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const double ratio = static_cast<double>(state.range(2));
    const int zoom = static_cast<int>(state.range(3));
    const int minutes = static_cast<int>(state.range(4));
    LargeViewSession session(width, height, ratio, minutes);
    Workspace& workspace = session.workspace;
    FramePainter& painter = session.painter;
    workspace.zoomView.zoom(zoom == 1 ? ZoomStep::InFull : ZoomStep::OutFull);
    state.counters["arrows"] = static_cast<double>(workspace.beatChart.currentArrows().size());
    for (int frame = 0; frame < 20; ++frame)
        painter.frameTick();
    for (auto _ : state) {
        painter.frameTick();
        benchmark::DoNotOptimize(painter.renderer().image().constBits());
    }
}

}  // namespace

BENCHMARK(ViewSizeFrame)
    ->ArgNames({"width", "height", "ratio", "zoom", "minutes"})
    ->ArgsProduct({{1920}, {1080}, {1, 2}, {1, 5}, {3, 30}})
    ->Unit(benchmark::kMicrosecond);

namespace {

// A window dragged larger and smaller: each step re-lays the view and draws a frame at the new
// size, as the view's resize and paint do (1920 x 1080 and 20 pixels less each way, zoom 4).
void ViewResize(benchmark::State& state)
{
    LargeViewSession session(1920, 1080, static_cast<double>(state.range(0)), 3);
    bool smaller = false;
    for (auto _ : state) {
        smaller = !smaller;
        session.workspace.resizeView(smaller ? 1900 : 1920, smaller ? 1060 : 1080, static_cast<double>(state.range(0)));
        session.painter.frameTick();
        benchmark::DoNotOptimize(session.painter.renderer().image().constBits());
    }
}

}  // namespace

BENCHMARK(ViewResize)->ArgNames({"ratio"})->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
