// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer writes pixels itself rather than through QPainter; every blend must still give
// QPainter's result to the bit, so frames look exactly as they always did.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <random>

#include "render/PaintedSession.h"
#include "render/SpriteRuns.h"
#include "RenderProbe.h"

namespace {

// Premultiplied pixels of every kind: transparent, opaque and in between.
QImage noise(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int kind = static_cast<int>(random() % 4);
            const int alpha = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<int>(random() % 256);
            const auto channel = [&] { return alpha == 0 ? 0 : static_cast<int>(random() % (alpha + 1)); };
            image.setPixel(x, y, qRgba(channel(), channel(), channel(), alpha));
        }
    return image;
}

// A frame's worth of background with every kind of pixel: the wallpaper, a crosshatch, faded
// receptors and translucent fills.
void drawBackground(Renderer& renderer)
{
    renderer.drawWallpaper(255);
    renderer.drawRect(0, 0, 794, 524, 100, 30, 200, 90, true);
    renderer.drawCrosshatch(3, 5, 400, 300);
    for (int k = 0; k < 4; ++k)
        renderer.drawReceptor(100 + 70 * k, 200, k, 128);
}

}  // namespace

TEST(PixelExact, FillsAndLinesOfEveryAlphaBlendAsQPainterBlends)
{
    PaintedSession s;
    Renderer& renderer = s.renderer();
    for (int alpha : {0, 1, 64, 127, 128, 200, 254, 255}) {
        const QColor colour(250, 128, 3, alpha);
        renderer.beginFrame();
        drawBackground(renderer);
        QImage expected = renderer.image().copy();
        renderer.drawRect(-10, 150, 500, 170, alpha, 250, 128, 3, true);
        renderer.drawLine(600, 10, 600, 400, alpha, 250, 128, 3, false);
        renderer.drawLine(20, 450, 780, 450, alpha, 250, 128, 3, false);
        renderer.drawLine(10, 10, 300, 120, alpha, 250, 128, 3, false);
        renderer.drawSpans({{300, 10, 700}, {301, -5, 20}, {302, 780, 900}}, alpha, 250, 128, 3);
        renderer.endFrame();
        {
            QPainter painter(&expected);
            painter.fillRect(QRect(0, 150, 500, 20), colour);
            painter.fillRect(QRect(600, 10, 1, 390), colour);
            painter.fillRect(QRect(20, 450, 760, 1), colour);
            for (const QRect& span : {QRect(10, 300, 690, 1), QRect(0, 301, 20, 1), QRect(780, 302, 14, 1)})
                painter.fillRect(span, colour);
            // The sloped line, pixel by pixel as its Bresenham walk visits them.
            const int dx = 290, dy = -110;
            int error = dx + dy;
            for (int x = 10, y = 10; x != 300 || y != 120;) {
                painter.fillRect(QRect(x, y, 1, 1), colour);
                const int twice = 2 * error;
                if (twice >= dy)
                    error += dy, ++x;
                if (twice <= dx)
                    error += dx, ++y;
            }
        }
        EXPECT_EQ(renderer.image(), expected) << "alpha " << alpha;
    }
}

TEST(PixelExact, SpritesBlendAsQPainterDrawsTheirCellAnyOpacityAndClipped)
{
    ensureGuiApplication();
    const QImage texture = noise(64, 48, 1);
    const QImage background = noise(120, 90, 2);
    const QRect cell(16, 8, 32, 24);
    const SpriteRuns runs(texture, cell.x(), cell.y(), cell.width(), cell.height());
    for (int alpha : {255, 254, 128, 64, 1})
        for (const QPoint at : {QPoint(40, 30), QPoint(-7, -5), QPoint(100, 80)}) {
            QImage drawn = background.copy();
            runs.draw(reinterpret_cast<uint32_t*>(drawn.bits()), static_cast<int>(drawn.bytesPerLine() / 4),
                      drawn.width(), drawn.height(), at.x(), at.y(), static_cast<int>(alpha / 255.0 * 256));
            QImage expected = background.copy();
            {
                QPainter painter(&expected);
                painter.setOpacity(alpha / 255.0);
                painter.drawImage(QRect(at, cell.size()), texture, QRectF(cell));
            }
            EXPECT_EQ(drawn, expected) << "alpha " << alpha << " at " << at.x() << ", " << at.y();
        }
}

// The wallpaper and the fills straight over it are kept as one background from frame to frame:
// a frame must come out the same whatever the frame before it drew.
TEST(PixelExact, TheKeptBackgroundFollowsTheFillsOverTheWallpaper)
{
    PaintedSession s;
    const auto frameWith = [](Renderer& renderer, int top) {
        return renderprobe::frameOf(renderer, [top](Renderer& r) {
            r.drawWallpaper(255);
            r.drawRect(50, top, 300, 400, 128, 128, 245, 66, true);
            r.drawRect(350, top, 600, 400, 128, 128, 245, 66, true);
            r.drawLine(0, 200, 794, 200, 255, 255, 255, 255, false);
        });
    };
    const QImage first = frameWith(s.renderer(), 10);
    const QImage second = frameWith(s.renderer(), 60);
    EXPECT_NE(first, second);
    EXPECT_EQ(frameWith(s.renderer(), 10), first);

    PaintedSession fresh;
    EXPECT_EQ(frameWith(fresh.renderer(), 60), second);
    // The same fills over a clear frame rather than the wallpaper leave the kept one alone.
    renderprobe::frameOf(fresh.renderer(), [](Renderer& r) { r.drawRect(50, 60, 300, 400, 128, 128, 245, 66, true); });
    EXPECT_EQ(frameWith(fresh.renderer(), 60), second);
}
