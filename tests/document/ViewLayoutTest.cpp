// SPDX-License-Identifier: GPL-3.0-or-later
// The view's layout at the window's size: the stage centred, the position bar at the right edge,
// the cursor row at the same share of the height, and the chart's screen elements following it.
#include <gtest/gtest.h>

#include "document/ViewLayout.h"
#include "support/WorkspaceSession.h"

TEST(ViewLayout, PlacesTheBarTheCursorRowAndThePanelsAtThreeSizes)
{
    struct Case {
        int width, height;
        int stageLeft;       // (width - 794) / 2
        int cursorRow;       // 100 of 524 rows: round(100 * height / 524)
        int barLeft;         // in stage coordinates: width - 21 - stageLeft
        int waveformBottom;  // height + 76, as 600 is to 524
    };
    const Case cases[] = {
        {794, 524, 0, 100, 773, 600},
        {1024, 768, 115, 147, 888, 844},      // 100 * 768 / 524 = 146.6
        {3840, 2160, 1523, 412, 2296, 2236},  // 100 * 2160 / 524 = 412.2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        WorkspaceSession s;
        Workspace& w = *s.workspace;
        w.resizeView(c.width, c.height);
        EXPECT_EQ(w.viewLayout.stageLeft(), c.stageLeft);
        EXPECT_EQ(w.zoomView.cursorRow, c.cursorRow);
        EXPECT_EQ(w.zoomView.cursorHomeRow, c.cursorRow);
        EXPECT_EQ(w.zoomView.bottomRow, c.waveformBottom);
        // The bar's right edge is the view's last column less one, whatever the width.
        EXPECT_EQ(w.positionBar.left, c.barLeft);
        EXPECT_EQ(w.positionBar.left + w.positionBar.width + c.stageLeft, c.width - 1);
        EXPECT_EQ(w.positionBar.height, c.height - 2);
        const ChartObject* bar = w.beatChart.overlay(ObjectKind::PositionBarArea);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->left, c.barLeft);
        EXPECT_EQ(bar->bottom, c.height - 2);
        const ChartObject* line = w.beatChart.overlay(ObjectKind::CursorLine);
        const ChartObject* targets = w.beatChart.overlay(ObjectKind::TargetRow);
        ASSERT_TRUE(line && targets);
        EXPECT_EQ(line->top + 3, c.cursorRow);
        EXPECT_EQ(targets->top + 32, c.cursorRow);
        EXPECT_EQ(w.beatChart.overlay(ObjectKind::WaveformArea)->bottom, c.waveformBottom);
        // The chart's read-out stays at the view's top-left corner.
        EXPECT_EQ(w.viewLayout.chartReadout().left + c.stageLeft, 4);
    }
}

TEST(ViewLayout, SmallOrHugeSizesAreHeldToTheLimitsAndAMovedCursorRowKeepsItsShare)
{
    WorkspaceSession s;
    Workspace& w = *s.workspace;
    w.resizeView(200, -5);
    EXPECT_EQ(w.viewLayout.width(), ViewLayout::BaseWidth);
    EXPECT_EQ(w.viewLayout.height(), ViewLayout::BaseHeight);
    EXPECT_EQ(w.zoomView.cursorRow, 100);
    w.resizeView(1 << 30, 1 << 30);
    EXPECT_EQ(w.viewLayout.width(), 8192);
    EXPECT_EQ(w.viewLayout.height(), 8192);

    // A cursor row dragged to 262 of 524 (the middle) stays in the middle at 1048 rows.
    w.resizeView(794, 524);
    w.chartHost.moveCursorRow(262, true);
    w.resizeView(794, 1048);
    EXPECT_EQ(w.zoomView.cursorRow, 524);
    EXPECT_EQ(w.zoomView.cursorHomeRow, 524);
}
