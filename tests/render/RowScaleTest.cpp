// SPDX-License-Identifier: GPL-3.0-or-later
// The layers' inline row mapping must put every position on the row the zoom view gives it, at
// every zoom and cursor row, for positions between rows, before the song and far past it.
#include <gtest/gtest.h>

#include "render/ViewRows.h"
#include "support/WorkspaceSession.h"

TEST(RowScale, EveryPositionLandsOnTheZoomViewsRow)
{
    WorkspaceSession session;
    ZoomView& zoom = session.workspace->zoomView;
    const double positions[] = {0.0,   1.0,    -1.0,   511.0,  512.0,  513.5,   -512.5,  44100.0 * 90 + 0.25,
                                1e9,   -1e9,   1e15,   -1e15,  3e300,  -3e300,  7938.0 * 333, 0.999999};
    for (const int level : {1, 2, 3, 4, 5})
        for (const int32_t cursorRow : {0, 100, 262, -7}) {
            zoom.zoomLevel = level;
            zoom.cursorRow = cursorRow;
            const viewrows::RowScale scale(zoom.cursorRow, zoom.samplesPerPixel());
            for (const SamplePos now : {SamplePos{0}, SamplePos{90 * 44100}, SamplePos{-3000}})
                for (const double position : positions)
                    EXPECT_EQ(scale.rowOf(position, now), zoom.rowOf(position, now))
                        << "level " << level << ", cursor " << cursorRow << ", now " << now << ", at " << position;
        }
    // A fine zoom between the levels.
    zoom.zoomLevel = 4;
    ASSERT_TRUE(zoom.zoomFine(3));
    const viewrows::RowScale fine(zoom.cursorRow, zoom.samplesPerPixel());
    for (const double position : positions)
        EXPECT_EQ(fine.rowOf(position, 4410), zoom.rowOf(position, 4410)) << position;
}
