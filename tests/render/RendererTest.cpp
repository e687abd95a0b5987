// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing primitives, checked at the pixels they must and must not touch, and start-up
// failures of the renderer.
#include <gtest/gtest.h>

#include "render/PaintedSession.h"

#include <QImage>
#include <chrono>
#include <thread>
#include <vector>

#include "RenderProbe.h"
#include "support/AudioFixtures.h"

using renderprobe::frameOf;
using renderprobe::isBlack;
using renderprobe::pixel;

namespace {

// A built-in image with its colour key made transparent, as the renderer holds it.
QImage keyedTexture(const char* name, QRgb key)
{
    // ARGB32 keeps colour and alpha unmultiplied, so the comparison below is against the full
    // 32-bit key: a pixel of the key's colour but another alpha is kept.
    QImage image = QImage(QString(":/images/") + name).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == key)
                image.setPixel(x, y, 0);
    return image;
}

// The texel's colour as it shows over black at an extra opacity of alpha.
QColor texelOverBlack(QRgb texel, int alpha = 255)
{
    // The extra opacity scales the texel's alpha first, and the colour is then weighted once by
    // the result. An opaque texel at opacity 128 gets a = 128, so a channel of 255 shows as (255 *
    // 128 + 127) / 255 = 128.
    const int a = qAlpha(texel) * alpha / 255;
    return QColor(renderprobe::overBlack(qRed(texel), a), renderprobe::overBlack(qGreen(texel), a),
                  renderprobe::overBlack(qBlue(texel), a));
}

// Compares channel by channel, ignoring alpha. The tolerance absorbs rounding differences between
// texelOverBlack's integer arithmetic and the renderer's own blending.
bool near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// One call's corners beside the pixels it should light. The two are kept apart because the corners
// may come in either order, while left to right and top to bottom always ascend so the loops can
// walk them.
struct Span {
    int x1, y1, x2, y2;   // as passed
    int left, top, right, bottom;  // the covered pixels, inclusive
};

}  // namespace

// The larger coordinate is left out on both axes, whichever corner is passed first: 10,20 to 14,23
// lights columns 10..13 and rows 20..22. The loops go one pixel further on each side, so a fill
// that is too large fails as well.
TEST(Renderer, FillsCoverHalfOpenPixelRangesWhicheverWayTheCornersCome)
{
    PaintedSession session;
    const Span cases[] = {
        {10, 20, 14, 23, 10, 20, 13, 22},
        {14, 23, 10, 20, 10, 20, 13, 22},
        {30, 40, 31, 41, 30, 40, 30, 40},
    };
    for (const Span& c : cases) {
        const QImage frame = frameOf(session.renderer(), [&](Renderer& r) { r.drawRect(c.x1, c.y1, c.x2, c.y2, 255, 255, 0, 0, true); });
        for (int y = c.top - 1; y <= c.bottom + 1; ++y)
            for (int x = c.left - 1; x <= c.right + 1; ++x) {
                const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                EXPECT_EQ(pixel(frame, x, y), inside ? QColor(255, 0, 0) : QColor(0, 0, 0))
                    << "rect " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " at " << x << "," << y;
            }
    }
    // An empty fill draws nothing.
    const QImage empty = frameOf(session.renderer(), [](Renderer& r) { r.drawRect(50, 50, 50, 60, 255, 255, 255, 255, true); });
    // Equal x coordinates give a width of zero, even though the rows 50 to 60 would not be empty.
    EXPECT_TRUE(isBlack(empty, 50, 55));
}

// Unlike a fill, a line depends on its direction: 10 to 20 lights 10..19, while 20 to 10 lights
// 11..20. Swapping the ends to normalise them would therefore shift the line by one pixel.
TEST(Renderer, LinesDrawTheirStartPixelButLeaveOutTheirEnd)
{
    PaintedSession session;
    const Span cases[] = {
        {10, 5, 20, 5, 10, 5, 19, 5},   // to the right
        {20, 5, 10, 5, 11, 5, 20, 5},   // to the left
        {7, 30, 7, 40, 7, 30, 7, 39},   // down
        {7, 40, 7, 30, 7, 31, 7, 40},   // up
    };
    for (const Span& c : cases) {
        const QImage frame = frameOf(session.renderer(), [&](Renderer& r) { r.drawLine(c.x1, c.y1, c.x2, c.y2, 255, 0, 255, 0, false); });
        for (int y = c.top - 2; y <= c.bottom + 2; ++y)
            for (int x = c.left - 2; x <= c.right + 2; ++x) {
                const bool on = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                EXPECT_EQ(pixel(frame, x, y), on ? QColor(0, 255, 0) : QColor(0, 0, 0))
                    << "line " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " at " << x << "," << y;
            }
    }
}

// An outline includes its far edges, unlike a fill: 20,10 to 30,18 has its border on columns 20
// and 30 and rows 10 and 18. The half-transparent white reveals overlaps, since a corner blended
// twice would come out near 191 instead of 128.
TEST(Renderer, AnOutlineBlendsEachBorderPixelOnceCornersIncluded)
{
    PaintedSession session;
    const QImage frame = frameOf(session.renderer(), [](Renderer& r) { r.drawRect(20, 10, 30, 18, 128, 255, 255, 255, false); });
    const int once = renderprobe::overBlack(255, 128);
    // The range takes in the interior and a ring one pixel outside the border, and both must stay
    // black.
    for (int y = 9; y <= 19; ++y)
        for (int x = 19; x <= 31; ++x) {
            const bool border = (x >= 20 && x <= 30 && (y == 10 || y == 18)) || (y >= 10 && y <= 18 && (x == 20 || x == 30));
            EXPECT_NEAR(pixel(frame, x, y).red(), border ? once : 0, 1) << x << "," << y;
        }
}

TEST(Renderer, DottedLinesRepeatTheTextureEveryEightPixelsFromTheirStart)
{
    PaintedSession session;
    // Only the alpha left after keying matters here: it says which pixels are dots, while their
    // colour comes from the arguments of drawLine.
    const QImage dotted = keyedTexture("dotted.png", 0xFFFF00FF);
    // Texel k of the texture's first row lights pixel k of every 8 along the line.
    const auto lit = [&](int offset) { return qAlpha(dotted.pixel(((offset % 8) + 8) % 8 * dotted.width() / 8, 0)) > 0; };
    // Texels 0 and 7 are the ones on either side of a line's start. With one lit and the other a
    // gap, a pattern that is shifted by a pixel or runs the wrong way can be told from the right
    // one.
    ASSERT_TRUE(lit(0));
    ASSERT_FALSE(lit(7)) << "the texture should have a gap for this test to see the pattern";

    struct DottedCase {
        int x1, y1, x2, y2;
    };
    // Each line is drawn in both directions. The vertical ones span two full repeats (16 pixels),
    // the horizontal ones 21 pixels, so their pattern is cut off partway through a repeat.
    const DottedCase cases[] = {{100, 10, 100, 26}, {100, 26, 100, 10}, {40, 60, 61, 60}, {61, 60, 40, 60}};
    for (const DottedCase& c : cases) {
        const QImage frame = frameOf(session.renderer(), [&](Renderer& r) { r.drawLine(c.x1, c.y1, c.x2, c.y2, 255, 0, 255, 255, true); });
        const bool vertical = c.x1 == c.x2;
        const int start = vertical ? c.y1 : c.x1, end = vertical ? c.y2 : c.x2;
        const int step = start < end ? 1 : -1;
        // Walks in the drawing direction from one pixel before the start to one past the left-out
        // end: for 10 to 26 that is 9..27, for 26 to 10 it is 27..9.
        for (int along = start - step; along != end + 2 * step; along += step) {
            const int x = vertical ? c.x1 : along, y = vertical ? along : c.y1;
            const bool covered = step > 0 ? along >= start && along < end : along <= start && along > end;
            // The offset is signed, so a line going up or left reads the pattern backwards from
            // its start. From 26 to 10, row 25 has offset -1, which lit wraps to texel 7, not
            // texel 1.
            const QColor expected = covered && lit(along - start) ? QColor(0, 255, 255) : QColor(0, 0, 0);
            EXPECT_EQ(pixel(frame, x, y), expected)
                << "line " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " at " << x << "," << y;
        }
    }
}

TEST(Renderer, CrosshatchRepeatsEveryEightPixelsBothWaysFromItsFirstCorner)
{
    PaintedSession session;
    const QImage hatch = keyedTexture("crosshatch.png", 0xFF000000);
    // Neither 13 nor 7 is a multiple of 8, so a pattern anchored to the frame's origin instead of
    // the first corner would fail. The height of 23 also ends the hatch partway through a repeat.
    const int x1 = 13, y1 = 7, x2 = 45, y2 = 30;
    const QImage frame = frameOf(session.renderer(), [&](Renderer& r) { r.drawCrosshatch(x1, y1, x2, y2); });
    int lit = 0;
    for (int y = y1 - 1; y <= y2; ++y)
        for (int x = x1 - 1; x <= x2; ++x) {
            const bool inside = x >= x1 && x < x2 && y >= y1 && y < y2;
            const QRgb texel = hatch.pixel((x - x1) % 8 * hatch.width() / 8, (y - y1) % 8 * hatch.height() / 8);
            const QColor expected = inside ? texelOverBlack(texel) : QColor(0, 0, 0);
            EXPECT_TRUE(near(pixel(frame, x, y), expected)) << x << "," << y;
            lit += inside && !isBlack(frame, x, y);
        }
    // Without this, a hatch with no visible texel would match a black frame and pass.
    EXPECT_GT(lit, 0);
}

TEST(Renderer, SpritesShowTheirCellOfTheSheetWithTheKeyTransparent)
{
    PaintedSession session;
    // Pairs a drawing call with the sheet cell it should show, in texels. The calls centre their
    // sprite on 100,100, and alpha must equal the opacity passed in draw.
    struct SpriteCase {
        const char* sheet;
        QRgb key;
        int cellX, cellY, width, height, alpha;
        std::function<void(Renderer&)> draw;
    };
    // Cell corners follow from the index arguments: drawArrow with 2 and 5 picks x = 2 * 64 = 128
    // and y = 5 * 64 = 320, and receptor 3 starts at 3 * 64 = 192.
    const SpriteCase cases[] = {
        // Colour 7 is the rightmost eighth of the snap-marker sheet.
        {"snapbase.png", 0xFFFFFFFF, 224, 0, 32, 64, 255, [](Renderer& r) { r.drawSnapMarker(100, 100, 7, 255); }},
        {"snaparrows.png", 0xFF444244, 128, 320, 64, 64, 255, [](Renderer& r) { r.drawArrow(100, 100, 2, 5, 255); }},
        {"snaparrows.png", 0xFF444244, 0, 0, 64, 64, 255, [](Renderer& r) { r.drawArrow(100, 100, 0, 0, 255); }},
        {"hudarrows.png", 0xFFFF00FF, 192, 0, 64, 64, 128, [](Renderer& r) { r.drawReceptor(100, 100, 3, 128); }},
    };
    for (const SpriteCase& c : cases) {
        const QImage sheet = keyedTexture(c.sheet, c.key);
        // The unkeyed sheet is needed as well, because keyedTexture has already overwritten the
        // key pixels that are counted below.
        const QImage raw = QImage(QString(":/images/") + c.sheet).convertToFormat(QImage::Format_ARGB32);
        const QImage frame = frameOf(session.renderer(), c.draw);
        int keyed = 0, shown = 0;
        for (int j = 0; j < c.height; ++j)
            for (int i = 0; i < c.width; ++i) {
                // The centre lies at half the size from the left and top, so a 64-pixel sprite
                // covers 68..131 on each axis.
                const int x = 100 - c.width / 2 + i, y = 100 - c.height / 2 + j;
                const QRgb texel = sheet.pixel(c.cellX + i, c.cellY + j);
                // An assertion rather than an expectation: the first wrong texel ends the test
                // instead of reporting up to 4096 of them.
                ASSERT_TRUE(near(pixel(frame, x, y), texelOverBlack(texel, c.alpha)))
                    << c.sheet << " texel " << c.cellX + i << "," << c.cellY + j;
                keyed += raw.pixel(c.cellX + i, c.cellY + j) == c.key;
                shown += !isBlack(frame, x, y);
            }
        // The two counts show that the cell exercises both sides of keying, with some texels made
        // transparent and some visibly drawn.
        EXPECT_GT(keyed, 0) << c.sheet << ": the cell's background is the key colour";
        EXPECT_GT(shown, 0) << c.sheet;
        // Nothing outside the cell's quad.
        EXPECT_TRUE(isBlack(frame, 100 - c.width / 2 - 1, 100));
        // With a width of 64 this is x = 132, the first column past the sprite.
        EXPECT_TRUE(isBlack(frame, 100 + c.width / 2, 100));
    }
}

TEST(Renderer, PrimitivesDrawOnlyInsideAFrame)
{
    // The session has started the renderer but opened no frame, so the failures below come from
    // the missing beginFrame and not from a failed start.
    PaintedSession session;
    Renderer& renderer = session.renderer();
    EXPECT_FALSE(renderer.drawRect(0, 0, 10, 10, 255, 255, 255, 255, true));
    EXPECT_FALSE(renderer.drawText("x", 0, 0, 50, 50, 255, 255, 255, 255));
    EXPECT_LT(renderer.endFrame(), 0);
    EXPECT_EQ(renderer.beginFrame(), 0);
    EXPECT_TRUE(renderer.drawText("x", 0, 0, 50, 50, 255, 255, 255, 255));
    EXPECT_EQ(renderer.endFrame(), 0);
}

TEST(Renderer, TheFrameRateIsMeasuredEveryFrameAndShownOnlyWhenAsked)
{
    PaintedSession session;
    Renderer& renderer = session.renderer();
    // Counts lit pixels in the top right corner. The frames passed in draw nothing themselves, so
    // whatever is lit there belongs to the frame-rate display.
    const auto overlayPixels = [](const QImage& frame) {
        int lit = 0;
        for (int y = 2; y < 40; ++y)
            for (int x = 660; x < Renderer::ViewWidth; ++x)
                lit += !isBlack(frame, x, y);
        return lit;
    };
    // PaintedSession switches the display off when it is built.
    EXPECT_FALSE(renderer.isShown());
    // A rate needs the time between two frames, so this one only gives the next something to be
    // measured from.
    frameOf(session.renderer(), [](Renderer&) {});
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const QImage hidden = frameOf(session.renderer(), [](Renderer&) {});
    // One 5 ms (or longer) interval: at most 200 frames a second, and measured though hidden.
    EXPECT_GT(renderer.framesPerSecond, 0);
    EXPECT_LE(renderer.framesPerSecond, 200);
    EXPECT_EQ(overlayPixels(hidden), 0);

    renderer.setShowFramerate(true);
    EXPECT_TRUE(renderer.isShown());
    EXPECT_GT(overlayPixels(frameOf(session.renderer(), [](Renderer&) {})), 0);
}

TEST(Renderer, StartUpFailsNamingAnImageThatIsMissingOrDamaged)
{
    // This renderer has already started with the built-in images; each init below starts it again
    // from a folder.
    PaintedSession session;
    const char* names[] = {"wallpaper.png", "hudarrows.png", "animarrows.png", "snaparrows.png",
                           "dotted.png",    "snapbase.png",  "crosshatch.png", "notekinds.png"};
    // Each of the eight images is tried both absent and damaged, sixteen failed starts in a row on
    // one renderer.
    for (const char* broken : names)
        for (bool damaged : {false, true}) {
            audiofixtures::TempDir folder;
            for (const char* name : names)
                if (name != broken) {
                    ASSERT_TRUE(QImage(QString(":/images/") + name).save(QString::fromStdString(folder.file(name))));
                }
            // The bytes open with the PNG signature but hold no image, so the file exists and
            // looks right until it is decoded.
            if (damaged)
                audiofixtures::writeBytes(folder.file(broken), "\x89PNG\r\n\x1a\n not really");
            Renderer& renderer = session.renderer();
            EXPECT_LT(renderer.init(folder.path() + "/"), 0) << broken;
            EXPECT_NE(renderer.initError().find(broken), std::string::npos) << renderer.initError();
            // A failed init also takes away the earlier successful start: no frame can be opened
            // until an init succeeds.
            EXPECT_LT(renderer.beginFrame(), 0);
        }

    // With all eight there, it starts.
    audiofixtures::TempDir folder;
    for (const char* name : names)
        QImage(QString(":/images/") + name).save(QString::fromStdString(folder.file(name)));
    // Run on the renderer that has just failed sixteen times, so this also shows that a failed
    // start can be recovered from.
    EXPECT_EQ(session.renderer().init(folder.path() + "/"), 0) << session.renderer().initError();
}

TEST(Renderer, OnlyTheExactKeyColourBecomesTransparent)
{
    PaintedSession session;
    audiofixtures::TempDir folder;
    for (const char* name : {"wallpaper.png", "hudarrows.png", "animarrows.png", "snaparrows.png", "dotted.png",
                             "snapbase.png", "notekinds.png"})
        QImage(QString(":/images/") + name).save(QString::fromStdString(folder.file(name)));
    // Crosshatch key is opaque black: texel 0 is the key, texel 1 black but not quite opaque.
    QImage hatch(8, 8, QImage::Format_ARGB32);
    // At 8 x 8 the hatch has one texel for each pixel of its repeat, so texel k of the first row
    // lands on pixel k. PNG is lossless, so the off-by-one values below survive saving.
    hatch.fill(qRgba(0, 0, 0, 255));
    hatch.setPixel(1, 0, qRgba(0, 0, 0, 254));
    hatch.setPixel(2, 0, qRgba(1, 0, 0, 255));
    ASSERT_TRUE(hatch.save(QString::fromStdString(folder.file("crosshatch.png"))));
    ASSERT_EQ(session.renderer().init(folder.path() + "/"), 0);

    // White goes underneath because the hatch is black or nearly so: on a bare black frame, a
    // transparent texel and an opaque one would look the same.
    const QImage frame = frameOf(session.renderer(), [](Renderer& r) {
        r.drawRect(0, 0, 50, 50, 255, 255, 255, 255, true);
        r.drawCrosshatch(0, 0, 8, 8);
    });
    EXPECT_EQ(pixel(frame, 0, 0), QColor(255, 255, 255));
    // At alpha 254 only 1/255 of the white shows through, a red of about 1. Had the texel been
    // keyed out, it would read 255.
    EXPECT_LT(pixel(frame, 1, 0).red(), 5);
    // Green is read because this texel's own red is 1; its green is 0, so any brightness would
    // come from the white below.
    EXPECT_LT(pixel(frame, 2, 0).green(), 5);
}

TEST(Renderer, TheWindowIconIsBuiltIn)
{
    const QImage icon(":/icons/varnock.png");
    // Checked first because a null image is 0 by 0 and would pass the square test below.
    ASSERT_FALSE(icon.isNull());
    EXPECT_GE(icon.width(), 32);
    EXPECT_EQ(icon.width(), icon.height());
}
