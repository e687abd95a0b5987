// SPDX-License-Identifier: GPL-3.0-or-later
// Zoom levels, the row mapping, the creeping cursor, the waveform switch and the position bar.
#include <gtest/gtest.h>

#include "support/WorkspaceSession.h"

TEST(Zoom, LevelsAndSteps)
{
    WorkspaceSession session;
    ZoomView& zoom = session.workspace->zoomView;
    struct Level {
        int32_t level;
        int samples;
    } levels[] = {{1, 1}, {2, 8}, {3, 64}, {4, 512}, {5, 4096}, {0, 4096}, {6, 4096}, {-3, 4096}};
    for (const Level& l : levels) {
        zoom.zoomLevel = l.level;
        EXPECT_EQ(zoom.samplesPerPixel(), l.samples) << l.level;
    }

    struct Step {
        int32_t from;
        ZoomStep step;
        int32_t to;
    } steps[] = {
        {3, ZoomStep::In, 2},     {1, ZoomStep::In, 1},      {3, ZoomStep::Out, 4},
        {5, ZoomStep::Out, 5},    {3, ZoomStep::InFull, 1},  {3, ZoomStep::OutFull, 5},
    };
    for (const Step& s : steps) {
        zoom.zoomLevel = s.from;
        EXPECT_TRUE(zoom.zoom(s.step));
        EXPECT_EQ(zoom.zoomLevel, s.to) << s.from << " " << static_cast<int>(s.step);
    }
}

TEST(Zoom, RowsAroundTheCursorRow)
{
    WorkspaceSession song(441000);
    song.moveTo(100000);
    ZoomView& zoom = song.zoom();
    ASSERT_EQ(zoom.zoomLevel, 4);
    ASSERT_EQ(zoom.cursorRow, 100);
    EXPECT_EQ(zoom.rowOf(100000 + 5120, 100000), 110);
    EXPECT_EQ(zoom.rowOf(100000 - 5120, 100000), 90);
    EXPECT_EQ(zoom.rowOf(100000 - 5121, 100000), 89);  // 100 - 10.002 truncates to 89
    EXPECT_EQ(zoom.positionOfRow(110, 100000), 105120);
    EXPECT_EQ(zoom.positionOfRow(90, 100000), 94880);
    // Zooming keeps the position at the cursor row.
    zoom.zoom(ZoomStep::In);
    EXPECT_EQ(zoom.rowOf(100000, 100000), 100);
    EXPECT_EQ(zoom.rowOf(100000 + 5120, 100000), 180);
}

TEST(Zoom, CreepingCursorReturnsHomeOnlyWhilePlaying)
{
    WorkspaceSession song(441000);
    ZoomView& zoom = song.zoom();
    zoom.cursorRow = 160;
    for (int tick = 0; tick < 60; ++tick)
        zoom.creepTick(song.music().isPlaying());
    EXPECT_EQ(zoom.cursorRow, 160);  // not playing

    song.music().play();
    for (int tick = 0; tick < 59; ++tick)
        zoom.creepTick(song.music().isPlaying());
    EXPECT_EQ(zoom.cursorRow, 101);
    zoom.creepTick(song.music().isPlaying());
    zoom.creepTick(song.music().isPlaying());  // at home it stays
    EXPECT_EQ(zoom.cursorRow, 100);
    const ChartObject* line = song.chart().overlay(ObjectKind::CursorLine);
    const ChartObject* targets = song.chart().overlay(ObjectKind::TargetRow);
    EXPECT_EQ(std::make_pair(line->top, line->bottom), std::make_pair(97, 103));
    EXPECT_EQ(std::make_pair(targets->top, targets->bottom), std::make_pair(68, 132));

    // From above the home row, and not at all with the option off.
    zoom.cursorRow = 40;
    zoom.creepTick(song.music().isPlaying());
    EXPECT_EQ(zoom.cursorRow, 41);
    zoom.setCreepingCursor(false);
    zoom.creepTick(song.music().isPlaying());
    EXPECT_EQ(zoom.cursorRow, 41);
    EXPECT_FALSE(zoom.creepingCursor());
}

TEST(Zoom, ShowWaveformSetsWhatTheMouseCanGrab)
{
    WorkspaceSession session;
    ZoomView& zoom = session.workspace->zoomView;
    BeatChart& chart = session.workspace->beatChart;
    for (bool shown : {true, false}) {
        zoom.setShowWaveform(shown);
        EXPECT_EQ(zoom.showWaveform, shown);
        EXPECT_EQ(chart.overlay(ObjectKind::CursorLine)->visible, shown);
        EXPECT_TRUE(chart.overlay(ObjectKind::WaveformArea)->visible);
    }
}

TEST(PositionBar, ClicksOnTheInnerRowsSpanTheSong)
{
    WorkspaceSession song(100000);
    PositionBar& bar = song.bar();
    ASSERT_EQ(bar.height, 522);
    ASSERT_EQ(bar.top, 0);
    song.moveTo(5000);
    struct Case {
        int32_t x, y;
        SamplePos position;  // afterwards
    } cases[] = {
        {780, 0, 5000},      // the frame's top row
        {780, 522, 5000},    // the frame's bottom row
        {773, 200, 5000},    // the frame's left column
        {793, 200, 5000},    // the right column
        {780, 1, 0},         // first inner row: the start
        {780, 521, 100000},  // last inner row: the end
        {780, 261, 50000},   // (261 - 1) / 520 of the song
        {780, 100, 19038},   // 99 / 520 x 100000 = 19038.46
    };
    for (const Case& c : cases) {
        song.moveTo(5000);
        EXPECT_TRUE(bar.clickAt(c.x, c.y));
        EXPECT_EQ(song.music().position(), c.position) << c.x << "," << c.y;
    }
    song.moveTo(5000);
    bar.setShown(false);
    EXPECT_FALSE(bar.clickAt(780, 261));
    EXPECT_EQ(song.music().position(), 5000);
}

TEST(PositionBar, ASongShorterThanTheBarStillFillsIt)
{
    WorkspaceSession song(100);
    EXPECT_EQ(song.bar().positionOfRow(1, 100), 0);
    EXPECT_EQ(song.bar().positionOfRow(521, 100), 100);
    EXPECT_EQ(song.bar().positionOfRow(261, 100), 50);
    song.bar().clickAt(780, 521);
    EXPECT_EQ(song.music().position(), 100);
}

TEST(Zoom, FineStepsRunFromSingleSamplesToTheWholeSongThroughEveryLevel)
{
    using namespace zoomsteps;
    // Whole samples below 8 a row; from there on a third of an octave a step, each level
    // exactly every ninth step.
    const int64_t closest[] = {1, 2, 3, 4, 5, 6, 8, 10, 13, 16, 20, 25, 32, 40, 51, 64};
    for (int32_t step = 0; step < 16; ++step)
        EXPECT_EQ(samplesAtStep(step), closest[step]) << step;
    const int64_t levels[5] = {1, 8, 64, 512, 4096};
    for (int level = 0; level < 5; ++level)
        EXPECT_EQ(samplesAtStep(PresetStep[level]), levels[level]);
    for (int32_t step = 7; step < 69; ++step) {
        const double ratio = double(samplesAtStep(step)) / double(samplesAtStep(step - 1));
        EXPECT_GT(ratio, 1.2) << step;
        EXPECT_LT(ratio, 1.32) << step;
    }

    // A 30-minute song on 524 rows: the first step that holds it all.
    const int64_t song = int64_t{30} * 60 * 44100;
    const int32_t farthest = farthestStep(song, 524);
    EXPECT_GE(samplesAtStep(farthest) * 524, song);
    EXPECT_LT(samplesAtStep(farthest - 1) * 524, song);
    // A short song still reaches the farthest level; nothing and no rows give no crash.
    EXPECT_EQ(farthestStep(44100, 524), PresetStep[4]);
    EXPECT_EQ(farthestStep(0, 0), PresetStep[4]);
    EXPECT_EQ(samplesAtStep(-5), 1);
    EXPECT_EQ(samplesAtStep(1000), samplesAtStep(69));
}

TEST(Zoom, EachFineStepKeepsTheRowUnderTheCursorAndStopsAtTheLimits)
{
    // Five minutes of music, standing at 3 minutes.
    WorkspaceSession song(44100 * 300);
    song.moveTo(44100 * 180);
    ZoomView& zoom = song.zoom();
    const SamplePos now = song.music().position();
    zoom.cursorRow = 140;
    const int32_t farthest = zoomsteps::farthestStep(44100 * 300, zoom.viewRows);
    int previous = zoom.samplesPerPixel();
    // Out step by step to the whole song; one more changes nothing.
    for (int32_t step = zoom.fineStep() + 1; step <= farthest; ++step) {
        EXPECT_TRUE(zoom.zoomFine(1));
        EXPECT_EQ(zoom.fineStep(), step);
        EXPECT_GT(zoom.samplesPerPixel(), previous);
        previous = zoom.samplesPerPixel();
        EXPECT_EQ(zoom.rowOf(double(now), now), 140);
        EXPECT_EQ(zoom.positionOfRow(140, now), now);
        EXPECT_EQ(zoom.statusText(), "Zoom 1:" + std::to_string(previous));
    }
    EXPECT_GE(int64_t{zoom.samplesPerPixel()} * zoom.viewRows, 44100 * 300);
    zoom.zoomFine(1);
    EXPECT_EQ(zoom.fineStep(), farthest);
    // In, by wheel notches of several steps, to single samples; a position 40 rows on at 64
    // samples a row stays 40 x 64 samples on.
    zoom.setPreset(3);
    EXPECT_EQ(zoom.rowOf(double(now + 40 * 64), now), 180);
    zoom.zoomFine(-3);
    EXPECT_EQ(zoom.samplesPerPixel(), 32);
    EXPECT_EQ(zoom.rowOf(double(now + 40 * 64), now), 220);
    EXPECT_EQ(zoom.rowOf(double(now), now), 140);
    zoom.zoomFine(-100);
    EXPECT_EQ(zoom.samplesPerPixel(), 1);
    EXPECT_EQ(zoom.zoomLevel, 1);
    EXPECT_FALSE(zoom.betweenLevels());
}

TEST(Zoom, PresetKeysFromAFineZoomGoToTheNeighbouringLevel)
{
    WorkspaceSession song(44100 * 600);
    ZoomView& zoom = song.zoom();
    struct Case {
        int32_t fromStep;
        ZoomStep step;
        int samples;
    } cases[] = {
        {20, ZoomStep::In, 64},      {20, ZoomStep::Out, 512},      {16, ZoomStep::In, 64},
        {7, ZoomStep::In, 8},        {3, ZoomStep::In, 1},          {3, ZoomStep::Out, 8},
        {40, ZoomStep::In, 4096},    {40, ZoomStep::Out, 0},        {40, ZoomStep::OutFull, 4096},
        {20, ZoomStep::InFull, 1},
    };
    for (const Case& c : cases) {
        zoom.setPreset(1);
        zoom.zoomFine(c.fromStep);
        ASSERT_EQ(zoom.fineStep(), c.fromStep);
        const int before = zoom.samplesPerPixel();
        zoom.zoom(c.step);
        // Past the farthest level a step farther stays where it is.
        EXPECT_EQ(zoom.samplesPerPixel(), c.samples == 0 ? before : c.samples) << c.fromStep;
    }
}
