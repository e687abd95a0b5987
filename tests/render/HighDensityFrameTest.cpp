// SPDX-License-Identifier: GPL-3.0-or-later
// A frame at device pixel ratio 2: the layers keep their view coordinates, the buffer holds two
// device pixels each way for each, lines are whole device pixels, text is drawn at the device's
// resolution and sprites are scaled without smoothing.
#include <gtest/gtest.h>

#include "chart/BeatChart.h"
#include "render/PaintedSession.h"
#include "render/RenderProbe.h"

using renderprobe::pixel;

namespace {

// True when the 2 x 2 device block of view pixel (x, y) is one colour.
bool blockIsUniform(const QImage& frame, int x, int y)
{
    const QRgb first = frame.pixel(2 * x, 2 * y);
    return frame.pixel(2 * x + 1, 2 * y) == first && frame.pixel(2 * x, 2 * y + 1) == first &&
           frame.pixel(2 * x + 1, 2 * y + 1) == first;
}

}  // namespace

TEST(HighDensityFrame, AtRatioTwoLinesTextAndSpritesAreDrawnAtTheDevicesResolution)
{
    PaintedSession s(44100 * 10);
    s.song(8, 120.0);
    s.arrowAt(1, 1.0);
    s.moveTo(0);
    const QImage single = s.frame();
    s.workspace->resizeView(794, 524, 2.0);
    const QImage frame = s.frame();
    ASSERT_EQ(frame.size(), QSize(1588, 1048));
    EXPECT_EQ(frame.devicePixelRatio(), 2.0);

    // Marker 1 (a beat, 43 rows below the cursor) is a dotted line two device rows thick from
    // device x 180; its pattern is the view's stretched twice, so its dots match the view's.
    const int row = s.zoom().rowOf(22050, 0);
    // (Between the dots the wallpaper shows, drawn at the device's resolution too.)
    const QColor Cyan(0, 255, 255);
    int dots = 0;
    for (int x = 90; x < 130; ++x) {
        SCOPED_TRACE(x);
        const bool dot = pixel(single, x, row) == Cyan;
        dots += dot ? 1 : 0;
        EXPECT_EQ(pixel(frame, 2 * x, 2 * row) == Cyan, dot);
        if (dot) {
            EXPECT_TRUE(blockIsUniform(frame, x, row));
        }
    }
    EXPECT_GT(dots, 10);
    EXPECT_NE(pixel(frame, 179, 2 * row), Cyan);

    // The arrow on the cursor row (column 1, centred on x 354) is the view's sprite doubled: each
    // of its texels a 2 x 2 block, no blur between them.
    int uniform = 0, total = 0;
    for (int y = 100 - 8; y < 100 + 8; ++y)
        for (int x = 354 - 8; x < 354 + 8; ++x, ++total)
            uniform += blockIsUniform(frame, x, y) && pixel(frame, 2 * x, 2 * y) == pixel(single, x, y) ? 1 : 0;
    EXPECT_EQ(uniform, total);

    // The read-out's text is drawn with device pixels of its own, not as doubled view pixels.
    int detailed = 0;
    for (int y = 2; y < 26; ++y)
        for (int x = 4; x < 80; ++x)
            detailed += blockIsUniform(frame, x, y) ? 0 : 1;
    EXPECT_GT(detailed, 20);
}
