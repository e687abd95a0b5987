// SPDX-License-Identifier: GPL-3.0-or-later
// A text drawn again over other pixels is blended from the picture its first drawing left: the
// frame must be the one QPainter draws over those pixels, for every text, place and ratio.
#include <gtest/gtest.h>

#include <QFont>
#include <QPainter>
#include <functional>
#include <string>
#include <vector>

#include "render/PaintedSession.h"
#include "render/TextPictures.h"

namespace {

struct Placed {
    std::string text;
    int left, top;
    int red, green, blue, alpha;
};

// The wallpaper, a fill under the text's box whose colour and place change with `shade`, and
// the text over them.
QImage frameOf(Renderer& renderer, const Placed& placed, int shade)
{
    renderer.beginFrame();
    renderer.drawWallpaper(255);
    renderer.drawRect(placed.left + shade % 7, placed.top + 3, placed.left + 60 + shade * 9, placed.top + 17, 255,
                      40 + shade * 50, 200 - shade * 30, 90, true);
    renderer.drawLine(placed.left, placed.top + 5 + shade, placed.left + 200, placed.top + 5 + shade, 255, 255, 255, 0,
                      false);
    renderer.drawText(placed.text, placed.left, placed.top, placed.left + 246, placed.top + 24, placed.alpha,
                      placed.red, placed.green, placed.blue);
    renderer.endFrame();
    return renderer.image().copy();
}

}  // namespace

TEST(TextPictures, ATextDrawnAgainOverOtherPixelsIsWhatQPainterDraws)
{
    const Placed cases[] = {
        {"Easy 1", 4, 2, 230, 230, 240, 255},
        {"Taps 3000  Jumps 0", 5, 27, 230, 230, 240, 255},
        {"Holds 12  Rolls 7", 11, 51, 255, 255, 255, 255},
        {"Mines 0", 4, 74, 230, 230, 240, 128},
        {"Challenge 12: AVW fifty-fifty", 0, 3, 200, 40, 40, 255},
        {"Wijffels' \"jumps\" {x}|~", 7, 100, 255, 255, 0, 255},
        {"60", 380, -6, 255, 255, 255, 255},
        {"Medium 4: D\xc3\xa9j\xc3\xa0 vu", 30, 140, 230, 230, 240, 255},
        {"", 4, 2, 230, 230, 240, 255},
    };
    for (const double ratio : {1.0, 2.0}) {
        for (const Placed& placed : cases) {
            SCOPED_TRACE("\"" + placed.text + "\" at " + std::to_string(placed.left) + "," +
                         std::to_string(placed.top) + ", ratio " + std::to_string(ratio));
            PaintedSession onward;
            ASSERT_TRUE(onward.renderer().resize(400, 200, ratio));
            for (int shade = 0; shade < 4; ++shade) {
                const QImage drawn = frameOf(onward.renderer(), placed, shade);
                PaintedSession fresh;
                ASSERT_TRUE(fresh.renderer().resize(400, 200, ratio));
                ASSERT_TRUE(drawn == frameOf(fresh.renderer(), placed, shade)) << "shade " << shade;
            }
        }
    }
}

TEST(TextPictures, OnlyTextsWhoseFirstDrawingTheirPictureRepeatsAreKept)
{
    ensureGuiApplication();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(21);
    const QRect box(4, 2, 246, 24);
    const QRect patch = box.adjusted(-2, -2, 2, 2);
    QImage buffer(300, 40, QImage::Format_ARGB32_Premultiplied);
    const auto drawn = [&](const std::string& text, bool spoilt) {
        buffer.fill(0xff203040);
        const auto* pixels = reinterpret_cast<const uint32_t*>(buffer.constBits());
        std::vector<uint32_t> before;
        for (int y = patch.top(); y <= patch.bottom(); ++y)
            before.insert(before.end(), pixels + y * 300 + patch.left(), pixels + y * 300 + patch.right() + 1);
        {
            QPainter painter(&buffer);
            painter.setFont(font);
            painter.setPen(QColor(230, 230, 240));
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(text.c_str()));
        }
        if (spoilt)
            buffer.setPixel(patch.left() + 20, patch.top() + 12, 0xff000000u);
        TextPictures pictures;
        const TextPictures::Key key{text, box, patch, qRgb(230, 230, 240)};
        pictures.learn(key, font, 1.0, before, reinterpret_cast<const uint32_t*>(buffer.constBits()), 300);
        EXPECT_TRUE(pictures.seen(key));
        return pictures.find(key) != nullptr;
    };
    EXPECT_TRUE(drawn("Taps 3000  Jumps 0", false));
    EXPECT_FALSE(drawn("Taps 3000  Jumps 0", true));
    EXPECT_FALSE(drawn("Caf\xc3\xa9", false));
    EXPECT_FALSE(drawn("two\nlines", false));
}
