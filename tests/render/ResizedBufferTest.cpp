// SPDX-License-Identifier: GPL-3.0-or-later
// A resize keeps the last buffer's pixels to draw the next size into: what it shows before a
// frame is drawn is black, never what the last size left there.
#include <gtest/gtest.h>

#include <QImage>

#include "render/PaintedSession.h"

TEST(ResizedBuffer, ABufferResizedIsBlackUntilAFrameDrawsIt)
{
    PaintedSession session;
    Renderer& renderer = session.renderer();
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE("ratio " + std::to_string(ratio));
        ASSERT_TRUE(renderer.resize(1000, 700, ratio));
        ASSERT_EQ(renderer.beginFrame(), 0);
        renderer.drawWallpaper(255);
        renderer.drawRect(0, 0, 1000, 700, 255, 200, 100, 50, true);
        ASSERT_EQ(renderer.endFrame(), 0);
        // A little smaller, so the same pixels serve it.
        ASSERT_TRUE(renderer.resize(990, 690, ratio));
        const QImage& shown = renderer.image();
        ASSERT_EQ(shown.width(), static_cast<int>(990 * ratio));
        bool allBlack = true;
        for (int y = 0; y < shown.height() && allBlack; ++y)
            for (int x = 0; x < shown.width() && allBlack; ++x)
                allBlack = shown.pixel(x, y) == 0xFF000000u;
        EXPECT_TRUE(allBlack);
    }
}
