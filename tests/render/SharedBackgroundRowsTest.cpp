// SPDX-License-Identifier: GPL-3.0-or-later
// The background put back between frames is read from one copy per run of equal rows (the
// wallpaper stretched taller repeats its rows; a fill's edge starts a new run). A frame whose
// every row was put back must still equal the frame a fresh renderer draws.
#include <gtest/gtest.h>

#include <QImage>

#include "render/PaintedSession.h"
#include "RenderProbe.h"

namespace {

// The wallpaper with translucent fills whose edges fall inside the wallpaper's repeated rows.
void background(Renderer& r, int shift)
{
    r.drawWallpaper(255);
    r.drawRect(40, 101 + shift, 300, 777, 128, 128, 245, 66, true);
    r.drawRect(350, 333, 620, 1001 - shift, 128, 128, 245, 66, true);
}

// Covers every pixel, so the next frame puts back the whole background.
void overEverything(Renderer& r) { r.drawRect(0, 0, r.width(), r.height(), 255, 200, 30, 30, true); }

QImage freshFrame(int width, int height, double ratio, int shift)
{
    PaintedSession fresh;
    fresh.renderer().resize(width, height, ratio);
    return renderprobe::frameOf(fresh.renderer(), [shift](Renderer& r) { background(r, shift); });
}

}  // namespace

TEST(SharedBackgroundRows, AFrameWhollyPutBackEqualsAFreshFrame)
{
    // Taller than the wallpaper, so its rows repeat; at ratio 2 each repeats twice as often.
    struct Case {
        int width, height;
        double ratio;
    };
    for (const Case& c : {Case{900, 1100, 1.0}, Case{900, 1100, 2.0}, Case{700, 1050, 1.5}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at ratio " + std::to_string(c.ratio));
        PaintedSession s;
        Renderer& renderer = s.renderer();
        renderer.resize(c.width, c.height, c.ratio);
        // Fills moved by a row between frames make the background anew; the same fills restore it.
        for (const int shift : {0, 1, 1, 0}) {
            SCOPED_TRACE("fills shifted by " + std::to_string(shift));
            renderprobe::frameOf(renderer, [shift](Renderer& r) {
                background(r, shift);
                overEverything(r);
            });
            const QImage restored = renderprobe::frameOf(renderer, [shift](Renderer& r) { background(r, shift); });
            EXPECT_TRUE(restored == freshFrame(c.width, c.height, c.ratio, shift));
        }
    }
}

TEST(SharedBackgroundRows, AResizeMakesTheRunsAnew)
{
    PaintedSession s;
    Renderer& renderer = s.renderer();
    renderer.resize(900, 1100, 2.0);
    const auto drawnOverThenPutBack = [&] {
        renderprobe::frameOf(renderer, [](Renderer& r) {
            background(r, 0);
            overEverything(r);
        });
        return renderprobe::frameOf(renderer, [](Renderer& r) { background(r, 0); });
    };
    drawnOverThenPutBack();
    renderer.resize(900, 700, 1.0);
    EXPECT_TRUE(drawnOverThenPutBack() == freshFrame(900, 700, 1.0, 0));
    renderer.resize(900, 1500, 1.0);
    EXPECT_TRUE(drawnOverThenPutBack() == freshFrame(900, 1500, 1.0, 0));
}
