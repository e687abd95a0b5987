// SPDX-License-Identifier: GPL-3.0-or-later
// Whole frames of the edit view, as the shell draws them: waveform shown, a busy chart (1000 beat
// markers, 20 arrow stops, 3000 arrows in the current difficulty), the music standing 90 seconds
// in. Arguments: song length in minutes, zoom level, and how many times the chart is repeated
// past the view (1 or 2), so the cost of off-screen objects and of the song's length shows.
// FrameLimit copies a back buffer once, the least any frame can cost. On a shared machine, read a
// frame's ratio to it from one interleaved run:
//
//   varnock_bench --benchmark_filter='^(Frame/minutes:3/zoom:4/copies:1.*|FrameLimit)$'
//                 --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include "document/Workspace.h"
#include "render/FramePainter.h"
#include "BenchSongs.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Band-limited noise with a slow swell, so every zoom level has peaks of all sizes.
std::string writeSong(int minutes)
{
    const uint32_t frames = static_cast<uint32_t>(minutes) * 60u * 44100u;
    auto random = std::make_shared<std::minstd_rand>(7);
    auto smooth = std::make_shared<double>(0.0);
    return cachedMonoWav("varnock-bench-" + std::to_string(minutes) + "min", frames,
                         [random, smooth](uint32_t start, int16_t* out, uint32_t count) {
                             for (uint32_t i = 0; i < count; ++i) {
                                 const double swell = 0.3 + 0.7 * ((start + i) % 88200) / 88200.0;
                                 *smooth = 0.8 * *smooth + 0.2 * (static_cast<double>((*random)() % 65536) - 32768.0);
                                 out[i] = static_cast<int16_t>(*smooth * swell);
                             }
                         });
}

// A workspace and its frame painter with the song of that length loaded. Every run builds its own
// and tears it down, so runs can be repeated and interleaved in any order.
struct FrameSession {
    explicit FrameSession(int minutes)
    {
        workspace.startUpView(Renderer::ViewHeight - 2);
        painter.init();
        workspace.startUpChart();
        workspace.musicPlayer.loadMusic(writeSong(minutes), "bench");
    }
    QGuiApplication& application = benchGuiApplication();
    Workspace workspace;
    FramePainter painter{workspace};
};

// The view as a chart maker works in it: music at 1:30, waveform and stops shown, 16th snap.
void setUpView(Workspace& workspace, int zoom)
{
    workspace.musicPlayer.seek(90 * 44100);
    workspace.zoomView.setShowWaveform(true);
    workspace.zoomView.zoomLevel = zoom;
    workspace.beatChart.setLayerShown(ObjectKind::ArrowStop, true);
    workspace.musicPlayer.setSnap(4, true);
}

// The chart: markers every 7938 samples (1000 cover three minutes), stops and arrows spread over
// them; `copies` repeats it after itself, past the view.
void buildChart(BeatChart& chart, int copies)
{
    chart.clearChart();
    constexpr int32_t Interval = 7938;
    for (int copy = 0; copy < copies; ++copy) {
        const int32_t base = copy * 1000 * Interval;
        for (int k = 0; k < 1000; ++k)
            chart.insert(AddBeatAt, base + k * Interval);
        for (int k = 0; k < 20; ++k)
            chart.insert(AddStopAt, base + (k * 50 + 10) * Interval, base + (k * 50 + 10) * Interval + 5000);
        const double firstBeat = 1.0 + copy * 1000;
        for (int k = 0; k < 3000; ++k)
            chart.insert(AddArrowAt, k % 4, 16, 0, 0, firstBeat + k / 3 + (k % 3) * 0.25);
    }
    // A few selected, so the highlights are part of the cost.
    for (size_t k = 0; k < chart.beats.size(); k += 7)
        chart.beats[k].selected = true;
    for (size_t k = 0; k < chart.arrows[0].size(); k += 11)
        chart.arrows[0][k].selected = true;
}

void Frame(benchmark::State& state)
{
    const int minutes = static_cast<int>(state.range(0));
    const int zoom = static_cast<int>(state.range(1));
    const int copies = static_cast<int>(state.range(2));
    FrameSession s(minutes);
    buildChart(s.workspace.beatChart, copies);
    setUpView(s.workspace, zoom);
    // Settle caches and clocks after the set-up before measuring.
    for (int frame = 0; frame < 50; ++frame)
        s.painter.frameTick();
    for (auto _ : state) {
        s.painter.frameTick();
        benchmark::DoNotOptimize(s.painter.renderer().image().constBits());
    }
}

// The same frame while the music plays: each frame stands a 60th of a second further on, so the
// view scrolls every frame and nothing of the last frame's drawing is the same as this one's.
void FramePlaying(benchmark::State& state)
{
    const int zoom = static_cast<int>(state.range(0));
    FrameSession s(3);
    buildChart(s.workspace.beatChart, 1);
    setUpView(s.workspace, zoom);
    constexpr SamplePos Step = 44100 / 60;
    const auto next = [&s] {
        MusicPlayer& music = s.workspace.musicPlayer;
        // Back to the start of the stretch every ten seconds, so every run plays the same music.
        music.seek(music.position() + Step < 100 * 44100 ? music.position() + Step : 90 * 44100);
    };
    for (int frame = 0; frame < 50; ++frame) {
        next();
        s.painter.frameTick();
    }
    for (auto _ : state) {
        next();
        s.painter.frameTick();
        benchmark::DoNotOptimize(s.painter.renderer().image().constBits());
    }
}

}  // namespace

void frameRuns(benchmark::internal::Benchmark* runs)
{
    runs->ArgNames({"minutes", "zoom", "copies"});
    for (int64_t minutes : {3, 30})
        for (int64_t zoom : {1, 4})
            for (int64_t copies : {1, 2})
                runs->Args({minutes, zoom, copies});
}

BENCHMARK(Frame)->Apply(frameRuns)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(FramePlaying)->ArgName("zoom")->Arg(4)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

namespace {

// The floor under any frame: copying a back buffer of the view's size once, as the cheapest frame
// could do no less than write every pixel. A frame's time over this one is its ratio to the limit.
void FrameLimit(benchmark::State& state)
{
    QImage backBuffer(Renderer::ViewWidth, Renderer::ViewHeight, QImage::Format_ARGB32_Premultiplied);
    backBuffer.fill(0xFF204060);
    QImage copy(backBuffer.size(), backBuffer.format());
    const size_t bytes = static_cast<size_t>(backBuffer.sizeInBytes());
    for (auto _ : state) {
        std::memcpy(copy.bits(), backBuffer.constBits(), bytes);
        benchmark::DoNotOptimize(copy.constBits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

}  // namespace

BENCHMARK(FrameLimit)->Unit(benchmark::kMicrosecond);

namespace {

// One piece of the frame on its own, between beginFrame and endFrame (3-minute song, zoom 4,
// the chart once or twice): where the time of a frame goes.
void FramePiece(benchmark::State& state)
{
    FrameSession s(3);
    Workspace& workspace = s.workspace;
    buildChart(workspace.beatChart, static_cast<int>(state.range(1)));
    setUpView(workspace, 4);
    Renderer& renderer = s.painter.renderer();
    WaveformLayer waveform(renderer, workspace.zoomView, workspace.musicPlayer);
    BeatLayer beats(renderer, workspace.beatChart, workspace.zoomView, workspace.musicPlayer);
    StopLayer stops(renderer, workspace.beatChart, workspace.zoomView, workspace.musicPlayer);
    ArrowLayer arrows(renderer, workspace.beatChart, workspace.zoomView, workspace.musicPlayer);
    PositionBarLayer bar(renderer, workspace.positionBar, workspace.musicPlayer);
    const int piece = static_cast<int>(state.range(0));
    const char* names[] = {"empty", "wallpaper", "waveform", "beats", "stops", "arrows", "status+bar"};
    state.SetLabel(names[piece]);
    for (auto _ : state) {
        renderer.beginFrame();
        switch (piece) {
        case 1: renderer.drawWallpaper(255); break;
        case 2: waveform.draw(); break;
        case 3: beats.draw(); break;
        case 4: stops.draw(); break;
        case 5: arrows.draw(); break;
        case 6:
            workspace.musicPlayer.updateStatusTexts();
            bar.draw();
            break;
        default: break;
        }
        renderer.endFrame();
    }
}

}  // namespace

BENCHMARK(FramePiece)->ArgNames({"piece", "copies"})->ArgsProduct({benchmark::CreateDenseRange(0, 6, 1), {1, 2}})->Unit(benchmark::kMicrosecond);
