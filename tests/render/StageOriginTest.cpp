// SPDX-License-Identifier: GPL-3.0-or-later
// The layers draw in the stage's coordinates: every primitive given x with the stage's origin at
// view x 100 draws exactly what it draws at x + 100 with the origin at 0.
#include <gtest/gtest.h>

#include <functional>

#include "render/PaintedSession.h"

namespace {

// Sets the origin on each call, so a frame does not depend on the origin an earlier call left. The
// wallpaper goes down before the primitive, so the frames compared share a background.
QImage drawnAt(Renderer& renderer, int originX, const std::function<void(Renderer&, int)>& draw, int x)
{
    renderer.setOriginX(originX);
    renderer.beginFrame();
    renderer.drawWallpaper(255);
    draw(renderer, x);
    renderer.endFrame();
    // QImage::copy() is deep: the caller keeps this frame's pixels while the same renderer draws
    // the next ones.
    return renderer.image().copy();
}

}  // namespace

TEST(StageOrigin, EveryPrimitiveIsDrawnFromTheStagesOrigin)
{
    // Shapes with two edges take both from x: at x 400 the fill runs from 380 to 420, so the whole
    // shape has to move, not one side.
    const std::vector<std::pair<const char*, std::function<void(Renderer&, int)>>> primitives = {
        {"arrow", [](Renderer& r, int x) { r.drawArrow(x, 200, 1, 2, 255); }},
        {"small arrow", [](Renderer& r, int x) { r.drawSmallArrow(x, 200, 1, 2, 40, 255); }},
        {"receptor", [](Renderer& r, int x) { r.drawReceptor(x, 200, 3, 128); }},
        {"snap marker", [](Renderer& r, int x) { r.drawSnapMarker(x, 200, 4, 255); }},
        {"note piece", [](Renderer& r, int x) { r.drawNotePiece(1, x - 20, 180, x + 20, 260, 0.0, 1.0, 255); }},
        {"fill", [](Renderer& r, int x) { r.drawRect(x - 20, 180, x + 20, 220, 200, 10, 200, 30, true); }},
        {"line", [](Renderer& r, int x) { r.drawLine(x - 30, 150, x + 30, 250, 255, 255, 255, 0, false); }},
        {"label", [](Renderer& r, int x) { r.drawLabel("12", x, 200, Renderer::LabelAlign::Left, 255, 255, 255); }},
    };
    for (const double ratio : {1.0, 2.0}) {
        PaintedSession s;
        ASSERT_TRUE(s.renderer().resize(1200, 600, ratio));
        for (const auto& [name, draw] : primitives) {
            SCOPED_TRACE(std::string(name) + " at ratio " + std::to_string(ratio));
            const QImage shifted = drawnAt(s.renderer(), 100, draw, 400);
            // 400 + 100 = 500. Whole images are compared, so the wallpaper must look the same
            // under both origins.
            EXPECT_TRUE(shifted == drawnAt(s.renderer(), 0, draw, 500));
            // Without this, a primitive that drew nothing would pass the check above.
            EXPECT_FALSE(shifted == drawnAt(s.renderer(), 0, draw, 400));
        }
    }
}
