// SPDX-License-Identifier: GPL-3.0-or-later
// Whole frames at other view sizes: the back buffer takes the layout's size, the stage is drawn
// where the layout puts it, the position bar at the right edge, and a taller view shows more rows.
#include <gtest/gtest.h>

#include "render/PaintedSession.h"
#include "render/RenderProbe.h"

using renderprobe::pixel;

TEST(ResizedFrame, TheStageTheBarAndTheRowsFollowTheLayoutAtThreeSizes)
{
    const QColor Cyan(0, 255, 255), White(255, 255, 255);
    for (const QSize size : {QSize(794, 524), QSize(1280, 800), QSize(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        PaintedSession s(44100 * 20);
        s.workspace->resizeView(size.width(), size.height());
        s.bar().setShown(true);
        // A marker every second: marker k is trunc(44100 k / 512) rows below the cursor row.
        s.song(20, 60.0);
        s.moveTo(0);
        const QImage frame = s.frame();
        ASSERT_EQ(frame.size(), size);
        const ViewLayout& layout = s.workspace->viewLayout;
        const int left = layout.stageLeft();
        const int cursorRow = s.zoom().cursorRow;
        EXPECT_EQ(cursorRow, std::lround(100.0 * size.height() / 524));
        // The position bar's frame: its last column is the view's last, its rows all but the last two.
        EXPECT_EQ(pixel(frame, size.width() - 1, size.height() / 2), White);
        EXPECT_EQ(pixel(frame, size.width() - 21, size.height() / 2), White);
        EXPECT_NE(pixel(frame, size.width() - 22, size.height() / 2), White);
        // Every marker whose row lies in the view is drawn from the stage's x 90.
        int drawn = 0;
        for (int k = 0; k < 20; ++k) {
            const int row = cursorRow + 44100 * k / 512;
            if (row >= size.height())
                break;
            EXPECT_EQ(pixel(frame, left + 90, row), Cyan) << "marker " << k;
            EXPECT_NE(pixel(frame, left + 89, row), Cyan) << "marker " << k;
            ++drawn;
        }
        // The taller the view, the more of the song it shows: markers k with cursor row + 86.1 k
        // inside it, 5 at 524 rows (cursor row 100), 8 at 800 (153), 11 at 1080 (206).
        EXPECT_EQ(drawn, size.height() == 524 ? 5 : size.height() == 800 ? 8 : 11);
        // The chart's read-out stays at the view's top-left corner.
        int readoutText = 0;
        for (int y = 2; y < 26; ++y)
            for (int x = 4; x < 60; ++x)
                readoutText += pixel(frame, x, y).lightness() > 200 ? 1 : 0;
        EXPECT_GT(readoutText, 20);
    }
}
