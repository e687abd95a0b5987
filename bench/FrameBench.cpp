// Whole frames of the edit view, as the shell draws them: waveform shown, a busy chart (1000 beat
// markers, 20 arrow stops, 3000 arrows in the current difficulty), the music standing 90 seconds
// in. Arguments: song length in minutes, zoom level, and how many times the chart is repeated
// past the view (1 or 2), so the cost of off-screen objects and of the song's length shows.
//
//   varnock_bench --benchmark_filter=Frame
#include <benchmark/benchmark.h>

#include "app/core/AppObjects.h"
#include "BenchSongs.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <cstdio>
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

// One set of program objects with the song of that length loaded; kept while the runs use the
// same length (the runs are ordered by length), so each song is read once.
AppObjects& session(int minutes)
{
    static int loadedMinutes = 0;
    static std::unique_ptr<AppObjects> objects;
    if (!objects || minutes != loadedMinutes) {
        benchGuiApplication();
        objects.reset();
        objects = std::make_unique<AppObjects>();
        startUpView(Renderer::ViewHeight - 2);
        startUpChart();
        MusicPlayer::instance()->loadMusic(writeSong(minutes), "bench", false);
        loadedMinutes = minutes;
    }
    return *objects;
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
    session(minutes);
    buildChart(*BeatChart::instance(), copies);
    MusicPlayer::instance()->seek(90 * 44100);
    ZoomView::instance()->setShowWaveform(true);
    ZoomView::instance()->zoomLevel = zoom;
    StopLayer::instance()->setShown(true);
    MusicPlayer::instance()->setSnap(4, true);
    // Settle caches and clocks after the set-up before measuring.
    for (int frame = 0; frame < 50; ++frame)
        frameTick();
    for (auto _ : state) {
        frameTick();
        benchmark::DoNotOptimize(Renderer::instance()->image().constBits());
    }
}

}  // namespace

// Runs ordered by song length, so each song is loaded once.
void frameRuns(benchmark::internal::Benchmark* runs)
{
    runs->ArgNames({"minutes", "zoom", "copies"});
    for (int64_t minutes : {3, 30})
        for (int64_t zoom : {1, 4})
            for (int64_t copies : {1, 2})
                runs->Args({minutes, zoom, copies});
}

BENCHMARK(Frame)->Apply(frameRuns)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

namespace {

// One piece of the frame on its own, between beginFrame and endFrame (3-minute song, zoom 4,
// the chart once or twice): where the time of a frame goes.
void FramePiece(benchmark::State& state)
{
    session(3);
    buildChart(*BeatChart::instance(), static_cast<int>(state.range(1)));
    MusicPlayer::instance()->seek(90 * 44100);
    ZoomView::instance()->setShowWaveform(true);
    ZoomView::instance()->zoomLevel = 4;
    StopLayer::instance()->setShown(true);
    MusicPlayer::instance()->setSnap(4, true);
    Renderer& renderer = *Renderer::instance();
    const int piece = static_cast<int>(state.range(0));
    const char* names[] = {"empty", "wallpaper", "waveform", "beats", "stops", "arrows", "status+bar"};
    state.SetLabel(names[piece]);
    for (auto _ : state) {
        renderer.beginFrame();
        switch (piece) {
        case 1: renderer.drawWallpaper(255); break;
        case 2: ZoomView::instance()->drawWaveform(); break;
        case 3: BeatLayer::instance()->draw(); break;
        case 4: StopLayer::instance()->draw(); break;
        case 5: ArrowLayer::instance()->draw(); break;
        case 6:
            MusicPlayer::instance()->updateStatusTexts();
            PositionBar::instance()->draw();
            break;
        default: break;
        }
        renderer.endFrame();
    }
}

}  // namespace

BENCHMARK(FramePiece)->ArgNames({"piece", "copies"})->ArgsProduct({benchmark::CreateDenseRange(0, 6, 1), {1, 2}})->Unit(benchmark::kMicrosecond);
