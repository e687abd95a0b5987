// SPDX-License-Identifier: GPL-3.0-or-later
// Dotted lines at device pixel ratios other than 1, translucent and cut by the view's edge: the
// pattern keeps its period in device pixels from the line's start, its gaps show what lies under
// the line, and its dots blend as one colour.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "render/PaintedSession.h"
#include "render/RenderProbe.h"

namespace {

// Texel k of the dotted texture's first row is lit (not transparent).
bool texelLit(const QImage& dotted, int k) { return qAlpha(dotted.pixel(k * dotted.width() / 8, 0)) > 0; }

}  // namespace

TEST(DottedLine, AtEveryRatioThePatternRunsFromTheLinesStartInDevicePixels)
{
    PaintedSession session;
    Renderer& renderer = session.renderer();
    QImage dotted = QImage(":/images/dotted.png").convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < dotted.width(); ++x)
        if (dotted.pixel(x, 0) == 0xFFFF00FFu)
            dotted.setPixel(x, 0, 0);
    struct Case {
        double ratio;
        int x1, x2, alpha;
    };
    const Case cases[] = {{1.5, 37, 300, 255}, {1.5, 300, 37, 120}, {2.0, -5, 301, 120}, {2.0, 301, -5, 255}, {2.0, 38, 39, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ratio << " " << c.x1 << ".." << c.x2 << " alpha " << c.alpha);
        ASSERT_TRUE(renderer.resize(400, 100, c.ratio));
        const QImage frame = renderprobe::frameOf(renderer, [&](Renderer& r) {
            r.drawRect(0, 0, 400, 100, 255, 60, 60, 60, true);
            r.drawLine(c.x1, 50, c.x2, 50, c.alpha, 0, 255, 255, true);
        });
        const auto device = [&](int logical) { return static_cast<int>(std::lround(logical * c.ratio)); };
        const int period = device(8);
        const int start = device(c.x1);
        // The covered device pixels: x1 up to x2 left out, or x2 + 1 up to x1 + 1 drawn the other way.
        const int from = c.x1 <= c.x2 ? device(c.x1) : device(c.x2 + 1);
        const int to = c.x1 <= c.x2 ? device(c.x2) : device(c.x1 + 1);
        const QRgb background = frame.pixel(0, device(50) - 1);
        QRgb dot = 0;
        for (int x = 0; x < frame.width(); ++x) {
            for (int y : {device(50), device(51) - 1}) {
                const QRgb shown = frame.pixel(x, y);
                const int along = ((x - start) % period + period) % period;
                const bool lit = x >= from && x < to && texelLit(dotted, static_cast<int>(along / c.ratio) % 8);
                if (!lit) {
                    ASSERT_EQ(shown, background) << x << "," << y;
                    continue;
                }
                if (dot == 0)
                    dot = shown;
                ASSERT_EQ(shown, dot) << x << "," << y;
            }
        }
        EXPECT_NE(dot, 0u);
        EXPECT_NE(dot, background);
    }
}
