// SPDX-License-Identifier: GPL-3.0-or-later
// A text drawn again over other pixels is blended from the picture its first drawing left: the
// frame must be the one QPainter draws over those pixels, for every text, place and ratio.
#include <gtest/gtest.h>

#include <QFont>
#include <QPainter>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "render/PaintedSession.h"
#include "render/SpriteRuns.h"
#include "render/TextPictures.h"

namespace {

// One text to draw, with its place and colour. The aggregate initialisers in the cases below
// depend on this member order: alpha comes last here, while drawText takes it before red, green
// and blue.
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
    // With shade from 0 to 3 the fill starts 0 to 3 pixels right of the text's left edge and ends
    // 60 to 87 pixels from it. At shade 2 it runs from left + 2 to left + 78 with the channels
    // 140, 140, 90. A shade of 5 or more would push 40 + shade * 50 past 255.
    renderer.drawRect(placed.left + shade % 7, placed.top + 3, placed.left + 60 + shade * 9, placed.top + 17, 255,
                      40 + shade * 50, 200 - shade * 30, 90, true);
    // The line moves down a pixel with each shade, so the pixels under the text differ from frame
    // to frame even outside the fill.
    renderer.drawLine(placed.left, placed.top + 5 + shade, placed.left + 200, placed.top + 5 + shade, 255, 255, 255, 0,
                      false);
    renderer.drawText(placed.text, placed.left, placed.top, placed.left + 246, placed.top + 24, placed.alpha,
                      placed.red, placed.green, placed.blue);
    renderer.endFrame();
    // The deep copy keeps this frame's pixels as they are while the same renderer goes on to draw
    // the next one.
    return renderer.image().copy();
}

}  // namespace

// One renderer draws the same text over four backgrounds in turn, and each frame is compared with
// that of a new renderer that has drawn no text before.
TEST(TextPictures, ATextDrawnAgainOverOtherPixelsIsWhatQPainterDraws)
{
    // Besides plain texts there are a half transparent one, one with UTF-8 letters outside ASCII,
    // an empty one, and "60", whose box starts above the view and runs past its right edge at 400.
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
            // It lives through all the shades, so what it keeps from shade 0 is there for shades 1
            // to 3.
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
    // Qt needs a QGuiApplication before fonts can be used.
    ensureGuiApplication();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(21);
    const QRect box(4, 2, 246, 24);
    // Two pixels wider than the box on each side: columns 2 to 251 and rows 0 to 27, which still
    // lie inside the 300 by 40 buffer.
    const QRect patch = box.adjusted(-2, -2, 2, 2);
    QImage buffer(300, 40, QImage::Format_ARGB32_Premultiplied);
    // Draws the text over a flat colour, hands the pixels before and after to a new TextPictures,
    // and tells whether a picture was kept.
    const auto drawn = [&](const std::string& text, bool spoilt) {
        buffer.fill(0xff203040);
        const auto* pixels = reinterpret_cast<const uint32_t*>(buffer.constBits());
        std::vector<uint32_t> before;
        // QRect's right() and bottom() are the last column and row inside, hence the <= and the +
        // 1. Four bytes a pixel leave no padding between rows, so a row is exactly 300 pixels on.
        for (int y = patch.top(); y <= patch.bottom(); ++y)
            before.insert(before.end(), pixels + y * 300 + patch.left(), pixels + y * 300 + patch.right() + 1);
        {
            // The block ends the painter before the buffer is changed or read again.
            QPainter painter(&buffer);
            painter.setFont(font);
            painter.setPen(QColor(230, 230, 240));
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(text.c_str()));
        }
        // One black pixel inside the patch makes the result differ from what the text alone would
        // leave.
        if (spoilt)
            buffer.setPixel(patch.left() + 20, patch.top() + 12, 0xff000000u);
        TextPictures pictures;
        const TextPictures::Key key{text, box, patch, qRgb(230, 230, 240)};
        pictures.learn(key, font, 1.0, before, reinterpret_cast<const uint32_t*>(buffer.constBits()), 300);
        // A text counts as seen once learnt, even when no picture of it is kept.
        EXPECT_TRUE(pictures.seen(key));
        return pictures.find(key) != nullptr;
    };
    EXPECT_TRUE(drawn("Taps 3000  Jumps 0", false));
    EXPECT_FALSE(drawn("Taps 3000  Jumps 0", true));
    // This text and the next are drawn unspoilt and still not kept: one has a letter outside
    // ASCII, the other a line break.
    EXPECT_FALSE(drawn("Caf\xc3\xa9", false));
    EXPECT_FALSE(drawn("two\nlines", false));
}

// A picture learnt over one background must blend as QPainter does over any other: noise makes
// every pixel a different background, so a rounding QPainter does otherwise would show.
TEST(TextPictures, AKeptPictureBlendsAsQPainterOverNoise)
{
    ensureGuiApplication();
    constexpr int Width = 300, Height = 44;
    const QRect box(4, 2, 280, 34);
    const QRect patch = box.adjusted(-2, -2, 2, 2);
    // The fixed seed gives the same noise on every run.
    std::mt19937 noise(7);
    // Counts the pictures compared, out of 4 sizes * 4 texts * 3 pens = 48, so that skipped texts
    // cannot leave the test passing without a comparison.
    int kept = 0;
    for (const int pixelSize : {12, 16, 21, 27})
        for (const char* text : {"Taps 3000  Jumps 0", "Holds 12  Rolls 7", "Easy 1: Demo", "0:00:02:026"})
            for (const QRgb pen : {qRgba(230, 230, 240, 255), qRgba(230, 230, 240, 128), qRgba(255, 0, 0, 255)}) {
                SCOPED_TRACE(std::string(text) + ", " + std::to_string(pixelSize) + " px, pen " + std::to_string(pen));
                QFont font(QStringLiteral("Arial"));
                font.setPixelSize(pixelSize);
                QImage buffer(Width, Height, QImage::Format_ARGB32_Premultiplied);
                // Used twice: over the flat colour to learn from, then over noise as the
                // reference.
                const auto drawText = [&] {
                    QPainter painter(&buffer);
                    painter.setFont(font);
                    // fromRgba keeps the pen's alpha; QColor's constructor from a QRgb would make
                    // the translucent pen opaque.
                    painter.setPen(QColor::fromRgba(pen));
                    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(text));
                };
                buffer.fill(0xff203040);
                const auto* pixels = reinterpret_cast<const uint32_t*>(buffer.constBits());
                std::vector<uint32_t> before;
                for (int y = patch.top(); y <= patch.bottom(); ++y)
                    before.insert(before.end(), pixels + y * Width + patch.left(), pixels + y * Width + patch.right() + 1);
                drawText();
                TextPictures pictures;
                const TextPictures::Key key{text, box, patch, pen};
                pictures.learn(key, font, 1.0, before, reinterpret_cast<const uint32_t*>(buffer.constBits()), Width);
                const SpriteRuns* picture = pictures.find(key);
                // A text without a picture is no failure here, only nothing to compare.
                if (!picture)
                    continue;
                ++kept;
                for (int round = 0; round < 8; ++round) {
                    for (int y = 0; y < Height; ++y) {
                        auto* line = reinterpret_cast<uint32_t*>(buffer.scanLine(y));
                        // Full alpha keeps each random colour valid in the premultiplied format,
                        // where no channel may exceed the alpha.
                        for (int x = 0; x < Width; ++x)
                            line[x] = 0xff000000u | (noise() & 0xffffffu);
                    }
                    // Copied before the text is drawn, so the picture and QPainter start from the
                    // same noise.
                    QImage blended = buffer.copy();
                    drawText();
                    // Placed at the patch's corner (2, 0), not the box's (4, 2), since the patch
                    // is the area it was learnt from.
                    picture->draw(reinterpret_cast<uint32_t*>(blended.bits()), Width, Width, Height, patch.x(), patch.y(), 256);
                    ASSERT_TRUE(blended == buffer) << "round " << round;
                }
            }
    // Most of these texts have no glyphs that touch: the comparison must have been made.
    EXPECT_GT(kept, 24);
}
