// SPDX-License-Identifier: GPL-3.0-or-later
// Compact bars piled onto each other, as a far zoom piles them: drawing only the rows that no bar
// drawn later covers gives the very pixels of drawing every bar whole.
#include <gtest/gtest.h>

#include <QImage>
#include <bit>
#include <vector>

#include "render/ArrowSizes.h"
#include "render/BarCover.h"
#include "render/PaintedSession.h"

namespace {

struct PiledBar {
    ChartObject note;
    int32_t row, size;
};

constexpr int32_t ColumnX[4] = {40, 90, 140, 190};

// Bars of every compact size in the four columns, a few rows apart, with fakes (translucent) and
// mines among them, reaching past the top and the bottom of a view `height` rows high.
std::vector<PiledBar> piledBars(int32_t height)
{
    std::vector<PiledBar> bars;
    uint32_t state = 12345;
    const auto next = [&state](uint32_t range) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % range;
    };
    for (int32_t row = -10; row < height + 10; row += static_cast<int32_t>(next(3))) {
        PiledBar bar{{}, row, 2 + static_cast<int32_t>(next(11))};
        bar.note.column = static_cast<int8_t>(next(4));
        bar.note.snapColour = static_cast<int8_t>(next(8));
        const uint32_t kind = next(10);
        bar.note.note = kind == 0 ? NoteKind::Fake : kind == 1 ? NoteKind::Mine : NoteKind::Tap;
        bars.push_back(bar);
    }
    return bars;
}

// The bars drawn last to first, as the arrow layer draws them, with a selection's translucent
// band over every seventh; through the cover only the rows it leaves visible.
QImage drawPile(Renderer& renderer, const std::vector<PiledBar>& bars, bool throughCover, size_t& barRowsDrawn)
{
    std::vector<BarCover::Visible> visible(bars.size());
    if (throughCover) {
        BarCover cover;
        cover.start(renderer.height());
        for (size_t i = 0; i < bars.size(); ++i)
            visible[i] = cover.add(bars[i].note.column, bars[i].row - bars[i].size / 2, bars[i].size,
                                   arrowsizes::barIsRimmed(bars[i].size), arrowsizes::barIsOpaque(bars[i].note));
    }
    barRowsDrawn = 0;
    renderer.beginFrame();
    for (size_t i = bars.size(); i-- > 0;) {
        const PiledBar& bar = bars[i];
        const int32_t x = ColumnX[bar.note.column];
        arrowsizes::drawHead(renderer, bar.note, x, bar.row, bar.note.column, bar.note.snapColour, bar.size,
                             visible[i]);
        barRowsDrawn += static_cast<size_t>(std::popcount(visible[i].bar & ((1u << bar.size) - 1)));
        if (i % 7 == 0)
            renderer.drawRect(x - 30, bar.row - 3, x + 30, bar.row + 3, 64, 255, 0, 255, true);
    }
    renderer.endFrame();
    return renderer.image().copy();
}

}  // namespace

TEST(BarCover, PiledBarsDrawTheSamePixelsAsEveryBarDrawnWhole)
{
    PaintedSession session;
    Renderer& renderer = session.renderer();
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        ASSERT_TRUE(renderer.resize(240, 300, ratio));
        const std::vector<PiledBar> bars = piledBars(renderer.height());
        size_t wholeRows = 0, coveredRows = 0;
        const QImage whole = drawPile(renderer, bars, false, wholeRows);
        const QImage covered = drawPile(renderer, bars, true, coveredRows);
        EXPECT_EQ(covered, whole);
        // About half the pile's bar rows are hidden, and the cover leaves them out.
        EXPECT_LT(coveredRows * 3, wholeRows * 2);
    }
}

TEST(BarCover, OnlyOpaqueBarsAboveCoverARow)
{
    BarCover cover;
    cover.start(100);
    // A fake hides nothing; the rows of the opaque bar on top of it are left out of the next
    // bar below, in its column only, and a rim's edges need a rim on top.
    EXPECT_EQ(cover.add(0, 10, 4, false, false).bar, 0b1111u);
    EXPECT_EQ(cover.add(0, 10, 4, false, true).bar, 0b1111u);
    EXPECT_EQ(cover.add(0, 12, 4, false, true).bar, 0b1100u);
    EXPECT_EQ(cover.add(1, 12, 4, false, true).bar, 0b1111u);
    const BarCover::Visible rimmed = cover.add(0, 11, 4, true, true);
    EXPECT_EQ(rimmed.bar, 0u);
    EXPECT_EQ(rimmed.rim, 0b111111u);
    EXPECT_EQ(cover.add(0, 13, 3, true, true).rim, 0b10000u);
    // Rows outside the view are never counted as covered: the drawing clips them.
    EXPECT_EQ(cover.add(2, -2, 4, false, true).bar, 0b1111u);
    EXPECT_EQ(cover.add(2, -2, 4, false, true).bar, 0b0011u);
}
