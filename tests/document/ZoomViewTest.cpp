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
