// SPDX-License-Identifier: GPL-3.0-or-later
// The layers' inline row mapping must put every position on the row the zoom view gives it, at
// every zoom and cursor row, for positions between rows, before the song and far past it, and at
// fine zooms whose scales are no powers of two.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/ViewRows.h"
#include "support/WorkspaceSession.h"

TEST(RowScale, EveryPositionLandsOnTheZoomViewsRow)
{
    WorkspaceSession session;
    ZoomView& zoom = session.workspace->zoomView;
    constexpr double Far = std::numeric_limits<double>::infinity(), Tiny = 1e-310;
    const double positions[] = {0.0,   1.0,    -1.0, 511.0, 512.0, 513.5,        -512.5,   44100.0 * 90 + 0.25,
                                1e9,   -1e9,   1e15, -1e15, 3e300, 7938.0 * 333, 0.999999, Tiny,
                                -Tiny, 5e-324, Far,  -Far};
    const auto expectSameRows = [&](const char* zoomName) {
        const viewrows::RowScale scale(zoom.cursorRow, zoom.samplesPerPixel());
        for (const SamplePos now : {SamplePos{0}, SamplePos{90 * 44100}, SamplePos{-3000}})
            for (const double position : positions)
                EXPECT_EQ(scale.rowOf(position, now), zoom.rowOf(position, now))
                    << zoomName << " 1:" << zoom.samplesPerPixel() << ", cursor " << zoom.cursorRow << ", now " << now
                    << ", at " << position;
        // Whole rows from the music standing at 0 and a hair either side, where a quotient rounded
        // the other way would put the position a row off.
        for (int64_t rows = -300; rows <= 300; ++rows) {
            const double whole = double(rows * zoom.samplesPerPixel());
            for (const double position : {std::nextafter(whole, -Far), whole, std::nextafter(whole, Far)})
                EXPECT_EQ(scale.rowOf(position, 0), zoom.rowOf(position, 0))
                    << zoomName << " 1:" << zoom.samplesPerPixel() << ", at " << position;
        }
    };
    for (const int level : {1, 2, 3, 4, 5})
        for (const int32_t cursorRow : {0, 100, 262, -7}) {
            zoom.zoomLevel = level;
            zoom.cursorRow = cursorRow;
            expectSameRows("level");
        }
    // The fine steps from a level up: most scales are divided by rather than multiplied.
    zoom.zoomLevel = 2;
    int oddScales = 0;
    for (int step = 0; step < 12 && zoom.zoomFine(1); ++step) {
        oddScales += (zoom.samplesPerPixel() & (zoom.samplesPerPixel() - 1)) != 0;
        expectSameRows("fine");
    }
    EXPECT_GE(oddScales, 6);
}
