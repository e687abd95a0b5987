// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history's memory on a long song: a 30-minute song (5400 markers at 180 BPM, 40
// stops, 3000 arrows in each of four difficulties) and 10,000 mixed edits, each one step:
// markers tapped in, arrows placed, arrows deleted, markers dragged, the title changed. The
// counters give the bytes the history holds against the bytes of one copy of the song.
//
//   varnock_bench --benchmark_filter=EditHistory
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <memory>
#include <random>

#include "BenchSongs.h"
#include "app/undo/EditHistory.h"
#include "document/Workspace.h"
#include "render/Renderer.h"

namespace {

// 79,380,000 frames, which still fits the int32_t positions used below.
constexpr uint32_t SongFrames = 30 * 60 * 44100;
// 44100 * 60 / 180 = 14700 samples per beat.
constexpr int32_t BeatSamples = 14700; // 180 BPM

std::string writeSilence()
{
    return cachedMonoWav("varnock-history-bench-30min", SongFrames,
                         [](uint32_t, int16_t* out, uint32_t count) { std::fill(out, out + count, int16_t(0)); });
}

void layOut(BeatChart& chart)
{
    // Stops after i = 5399: 5400 * 14700 equals SongFrames exactly, giving 5400 markers.
    for (int32_t i = 0; i * BeatSamples < static_cast<int32_t>(SongFrames); ++i)
        chart.insert(AddBeatAt, i * BeatSamples);
    for (int i = 0; i < 40; ++i)
        chart.insert(AddStopAt, 100000 + i * 1000000, 110000 + i * 1000000);
    // The last arrow falls on beat 1 + 2999 * 1.5 = 4499.5, within the 5400 markers. Adding the
    // slot shifts the columns, so the four difficulties differ.
    for (int slot = 0; slot < 4; ++slot)
        for (int i = 0; i < 3000; ++i)
            chart.insert(AddArrowAt, (i + slot) % 4, 16, slot, 0, 1.0 + i * 1.5);
    // Each difficulty is made current before its normalize call; the edits later start from
    // difficulty 0.
    for (int slot = 0; slot < 4; ++slot) {
        chart.setDifficulty(slot);
        chart.normalize();
    }
    chart.setDifficulty(0);
}

// Counts the elements in use, not vector capacity, and leaves out the title and other song
// details.
size_t songBytes(const BeatChart& chart)
{
    size_t items = chart.beats.size() + chart.stops.size();
    for (const auto& slot : chart.arrows)
        items += slot.size();
    return items * sizeof(ChartObject);
}

void EditHistoryTenThousandEditsOnAThirtyMinuteSong(benchmark::State& state)
{
    benchGuiApplication();
    auto workspace = std::make_unique<Workspace>();
    workspace->startUpView(Renderer::ViewHeight - 2);
    workspace->startUpChart();
    workspace->musicPlayer.loadMusic(writeSilence(), "bench");
    BeatChart& chart = workspace->beatChart;
    layOut(chart);
    workspace->musicPlayer.setSnap(4, false);
    // Created after the layout, so the thousands of inserts above are not among its steps.
    EditHistory history(*workspace);
    // A fixed seed gives the same sequence of edits on every run, so the byte counters can be
    // compared.
    std::mt19937 random(30);
    auto anywhere = [&] { return static_cast<uint32_t>(random() % SongFrames); };

    for (auto _ : state) {
        for (int edit = 0; edit < 10000; ++edit) {
            history.begin(QStringLiteral("Edit"));
            // The five kinds take turns, 2000 of each: edit 7, for example, is a deletion.
            switch (edit % 5) {
            case 0:
                // MarkBeatHere is given no position, so the seek beforehand chooses where the
                // marker goes.
                workspace->musicPlayer.seek(anywhere());
                chart.insert(MarkBeatHere);
                break;
            case 1:
                workspace->musicPlayer.seek(anywhere());
                chart.insert(InsertArrowHere, static_cast<int32_t>(random() % 4));
                break;
            case 2: {
                chart.setSelection(false, false);
                std::vector<ChartObject>& arrows = chart.currentArrows();
                // The modulo needs a non-empty list: 2000 single deletions cannot use up the 3000
                // arrows laid out.
                arrows[random() % arrows.size()].selected = true;
                chart.deleteSelected();
                break;
            }
            case 3: {
                // A drag of one marker by a few pixels, as the mouse does it.
                chart.setSelection(false, false);
                chart.beats[random() % chart.beats.size()].selected = true;
                // Sets the drag state directly instead of pressing the button, so no marker has to
                // be found under the pointer.
                chart.dragging = true;
                chart.grabbedKind = static_cast<int32_t>(ObjectKind::Beat);
                chart.onMouseMove(chart.mouseX, chart.mouseY + 2);
                chart.onMouseUp();
                // Moves the pointer back after the release, so the marker keeps its new place.
                // Without this, 2000 drags of 2 pixels would carry the pointer 4000 pixels down.
                chart.onMouseMove(chart.mouseX, chart.mouseY - 2);
                break;
            }
            default:
                // The edit number makes each title differ from the last, as "Title 4" then "Title
                // 9", so every such step holds a real change.
                workspace->songInfo.title = "Title " + std::to_string(edit);
                // The title is assigned directly, so the edit count is raised by hand.
                ++workspace->songInfo.edits;
                break;
            }
            history.end();
        }
    }
    state.counters["steps"] = history.steps();
    state.counters["history_bytes"] = static_cast<double>(history.bytesUsed());
    // The floor of 1 avoids dividing by zero when the history holds no steps.
    state.counters["bytes_per_step"] = static_cast<double>(history.bytesUsed()) / std::max(1, history.steps());
    state.counters["song_bytes"] = static_cast<double>(songBytes(chart));
}
// One iteration only: a second would add another 10,000 edits to the same history and the already
// edited song.
BENCHMARK(EditHistoryTenThousandEditsOnAThirtyMinuteSong)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
