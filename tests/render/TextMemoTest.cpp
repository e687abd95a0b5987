// SPDX-License-Identifier: GPL-3.0-or-later
// Texts are pasted from what they left when they last met the same pixels: a text drawn again
// over the same background must match its first drawing, and one drawn over anything else, or in
// another colour, must be drawn afresh.
#include <gtest/gtest.h>

#include <functional>

#include "render/PaintedSession.h"

namespace {

QImage frameOf(Renderer& renderer, const std::function<void(Renderer&)>& draw)
{
    renderer.beginFrame();
    renderer.drawWallpaper(255);
    draw(renderer);
    renderer.endFrame();
    return renderer.image().copy();
}

}  // namespace

TEST(TextMemo, ATextIsPastedOnlyOverThePixelsItWasDrawnOver)
{
    const std::vector<std::pair<const char*, std::function<void(Renderer&)>>> frames = {
        {"plain", [](Renderer& r) { r.drawText("Hard 9", 10, 10, 200, 34, 255, 230, 230, 240); }},
        {"over a fill",
         [](Renderer& r) {
             r.drawRect(30, 14, 60, 30, 255, 200, 20, 20, true);
             r.drawText("Hard 9", 10, 10, 200, 34, 255, 230, 230, 240);
         }},
        {"another colour", [](Renderer& r) { r.drawText("Hard 9", 10, 10, 200, 34, 255, 40, 230, 40); }},
        {"under a fill",
         [](Renderer& r) {
             r.drawText("Hard 9", 10, 10, 200, 34, 255, 230, 230, 240);
             r.drawRect(30, 14, 60, 30, 128, 20, 20, 200, true);
         }},
        {"plain again", [](Renderer& r) { r.drawText("Hard 9", 10, 10, 200, 34, 255, 230, 230, 240); }},
    };
    for (const double ratio : {1.0, 2.0}) {
        PaintedSession onward;
        ASSERT_TRUE(onward.renderer().resize(400, 200, ratio));
        for (const auto& [name, draw] : frames) {
            SCOPED_TRACE(std::string(name) + " at ratio " + std::to_string(ratio));
            const QImage drawn = frameOf(onward.renderer(), draw);
            PaintedSession fresh;
            ASSERT_TRUE(fresh.renderer().resize(400, 200, ratio));
            EXPECT_TRUE(drawn == frameOf(fresh.renderer(), draw));
        }
    }
}
