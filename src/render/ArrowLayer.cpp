// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/ArrowLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "chart/BeatChart.h"
#include "document/MusicPlayer.h"
#include "document/ZoomView.h"
#include "render/ArrowReach.h"
#include "render/ArrowSizes.h"
#include "render/NoteKindArt.h"
#include "render/Renderer.h"
#include "render/ViewRows.h"

ArrowLayer::ArrowLayer(Renderer& renderer, BeatChart& chart, const ZoomView& zoom, const MusicPlayer& music)
    : renderer_(renderer)
    , chart_(chart)
    , zoom_(zoom)
    , music_(music)
    , positions_(std::make_unique<ArrowPositions>())
    , endPositions_(std::make_unique<ArrowPositions>())
{
}

ArrowLayer::~ArrowLayer() = default;

namespace {

constexpr int32_t SnapMarkerX[2] = {214, 564};
constexpr int32_t ColumnX[4] = {284, 354, 424, 494};

struct Rgb {
    int red, green, blue;
};
// Selection highlights by colour class, drawn with alpha 64.
constexpr Rgb Highlight[8] = {
    {255, 0, 0}, {0, 0, 255}, {128, 0, 128}, {255, 255, 0}, {255, 0, 255}, {255, 128, 64}, {0, 255, 0}, {128, 255, 255},
};

// Arrows whose place is unknown (past the last marker with no tempo to go on) are not drawn and
// get a rectangle no mouse position or selection box can reach.
constexpr int32_t OutOfReach = -(1 << 30);
// Compact bars are asked for this many notes before they are drawn: far out, each lands on rows
// no pass of the frame brought into the cache lately.
constexpr size_t BarsAhead = 8;

}  // namespace

// Asks the renderer for the pixels of note i's compact bar, drawn a few notes later.
void ArrowLayer::expectBar(size_t i, const ChartObject& note)
{
    const int32_t row = headRows_[i];
    // Most notes lie far off the view: the row is tested first.
    if (row == arrowsizes::NotDrawn || !viewrows::reachesView(row - 16, row + 16, renderer_.height()) ||
        note.column < 0 || note.column >= 4)
        return;
    const int32_t size = arrowsizes::sizeForGap(gaps_[i]);
    if (!arrowsizes::isBar(size))
        return;
    const int32_t x = ColumnX[note.column];
    renderer_.expectDrawing(x - arrowsizes::BarHalfWidth - 1, row - size / 2 - 1, x + arrowsizes::BarHalfWidth + 1,
                            row - size / 2 + size + 1);
}

bool ArrowLayer::draw()
{
    if (!chart_.layerShown(ObjectKind::Arrow))
        return true;
    Renderer* renderer = &renderer_;
    const ZoomView* zoom = &zoom_;
    const MusicPlayer* music = &music_;
    BeatChart* chart = &chart_;
    const int32_t cursorRow = zoom->cursorRow;
    const int32_t viewHeight = renderer_.height();

    const int32_t snapIndex = music->snapIndex();
    if (snapIndex >= 1)
        for (int32_t x : SnapMarkerX)
            renderer->drawSnapMarker(x, cursorRow, snapIndex - 1, 255);
    for (int32_t column = 0; column < 4; ++column)
        renderer->drawReceptor(ColumnX[column], cursorRow, column, 128);
    if (const ChartObject* targets = chart->overlay(ObjectKind::TargetRow); targets && targets->selected)
        renderer->drawRect(targets->left, targets->top, targets->right, targets->bottom, 64, 255, 255, 255, true);

    // Last to first, so earlier arrows lie over later ones.
    const SamplePos now = music->position();
    std::vector<ChartObject>& arrows = chart->currentArrows();
    const std::vector<double>& positions = positions_->of(*chart, arrows);
    const viewrows::RowScale scale(zoom->cursorRow, zoom->samplesPerPixel());
    // Only holds and rolls have ends: a chart of taps alone needs no positions for them.
    bool anyEnd = false;
    for (const ChartObject& arrow : arrows)
        anyEnd = anyEnd || arrow.hasEnd();
    if (anyEnd) {
        ends_.resize(arrows.size());
        for (size_t i = 0; i < arrows.size(); ++i)
            ends_[i].beat = arrows[i].hasEnd() ? arrows[i].endBeat : std::numeric_limits<double>::quiet_NaN();
    }
    static const std::vector<double> noEnds;
    const std::vector<double>& endPositions = anyEnd ? endPositions_->of(*chart, ends_) : noEnds;
    const ReachKey key{arrows.data(), arrows.size(), positions_->generation(), anyEnd ? endPositions_->generation() : 0,
                       anyEnd};
    if (key != reachKey_) {
        reach_.learn(arrows, positions, endPositions);
        reachKey_ = key;
    }
    // Only the arrows that can reach the view are worked on, with the neighbours their sizes are
    // measured against; while a selection box is dragged, which may reach past the view, every
    // arrow's rectangle follows the music.
    const bool boxDragged = chart->boxLeft != -1 && chart->boxTop != -1;
    const ArrowReach::Range reaching =
        boxDragged ? ArrowReach::Range{0, arrows.size()}
                   : reach_.reaching(scale, now, viewHeight, zoom->samplesPerPixel());
    const auto headRowOf = [&](size_t i) {
        return std::isnan(positions[i]) ? arrowsizes::NotDrawn : scale.rowOf(positions[i], now);
    };
    const auto drawnRowOf = [&](size_t i) {
        return arrows[i].column < 0 || arrows[i].column >= 4 ? arrowsizes::NotDrawn : headRowOf(i);
    };
    size_t first = reaching.first, last = reaching.last;
    // An arrow's size follows the nearest other row before and after it in the list: the range
    // takes in one arrow of the row before its first row and one of the row after its last.
    if (first < last) {
        int32_t firstRow = arrowsizes::NotDrawn, lastRow = arrowsizes::NotDrawn;
        for (size_t i = first; i < last && firstRow == arrowsizes::NotDrawn; ++i)
            firstRow = drawnRowOf(i);
        for (size_t i = last; i-- > first && lastRow == arrowsizes::NotDrawn;)
            lastRow = drawnRowOf(i);
        while (firstRow != arrowsizes::NotDrawn && first > 0) {
            const int32_t row = drawnRowOf(--first);
            if (row != arrowsizes::NotDrawn && row != firstRow)
                break;
        }
        while (lastRow != arrowsizes::NotDrawn && last < arrows.size()) {
            const int32_t row = drawnRowOf(last++);
            if (row != arrowsizes::NotDrawn && row != lastRow)
                break;
        }
    }
    // Each arrow's row, worked out once, indexed from `first`; the gaps between them count only the
    // arrows drawn.
    const size_t count = last - first;
    headRows_.resize(count);
    rows_.resize(count);
    for (size_t k = 0; k < count; ++k) {
        headRows_[k] = headRowOf(first + k);
        rows_[k] = drawnRowOf(first + k);
    }
    // The row of each body's end (asked only for arrows that have one); an end with no place runs
    // past the bottom of the view.
    auto endRowOf = [&](size_t i) {
        return std::isnan(endPositions[i]) ? int32_t{viewHeight * 2} : scale.rowOf(endPositions[i], now);
    };
    if (anyEnd)
        for (size_t i = last; i-- > first;)
            if (arrows[i].hasEnd() && !std::isnan(positions[i]) && arrows[i].column >= 0 && arrows[i].column < 4)
                notekindart::drawBody(*renderer, arrows[i].note, ColumnX[arrows[i].column], headRows_[i - first],
                                      endRowOf(i));
    arrowsizes::nearestGaps(rows_, gaps_);

    // The rectangles follow the music, so the mouse finds the arrows; the few that reach into the
    // view are listed for drawing. An arrow off the range keeps none that reaches the view (an
    // edit or undo may have left one there).
    const auto putOutOfReach = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (viewrows::reachesView(arrows[i].top, arrows[i].bottom, viewHeight))
                arrows[i].top = arrows[i].bottom = OutOfReach;
    };
    putOutOfReach(0, first);
    putOutOfReach(last, arrows.size());
    drawn_.clear();
    for (size_t i = first; i < last; ++i) {
        ChartObject& arrow = arrows[i];
        if (std::isnan(positions[i])) {
            arrow.top = arrow.bottom = OutOfReach;
            continue;
        }
        const int32_t row = headRows_[i - first];
        const int32_t half = arrowsizes::halfHeight(arrowsizes::sizeForGap(gaps_[i - first]));
        arrow.top = row - half;
        // A hold or roll is grabbed anywhere on its body.
        arrow.bottom = arrow.hasEnd() ? std::max(row + half, endRowOf(i)) : row + half;
        if (viewrows::reachesView(arrow.top, arrow.bottom, viewHeight))
            drawn_.push_back(i - first);
    }

    // The arrows drawn last come first here: each compact bar learns which of its rows the bars
    // drawn after it hide, so a far zoom's pile of bars costs each pixel about once.
    const auto headShown = [&](size_t i) {
        return arrows[first + i].column >= 0 && arrows[first + i].column < 4 &&
               viewrows::reachesView(headRows_[i] - 32, headRows_[i] + 32, viewHeight);
    };
    visible_.assign(drawn_.size(), BarCover::Visible{});
    cover_.start(viewHeight);
    for (size_t k = 0; k < drawn_.size(); ++k) {
        const size_t i = drawn_[k];
        const int32_t size = arrowsizes::sizeForGap(gaps_[i]);
        // Only a bar drawn covers anything: the same test as the drawing below.
        if (arrowsizes::isBar(size) && headShown(i))
            visible_[k] = cover_.add(arrows[first + i].column, headRows_[i] - size / 2, size, arrowsizes::barIsRimmed(size),
                                     arrowsizes::barIsOpaque(arrows[first + i]));
    }

    const bool asksAhead = renderer_.asksAhead();
    for (size_t k = drawn_.size(); k-- > 0;) {
        if (asksAhead && k >= BarsAhead)
            expectBar(drawn_[k - BarsAhead], arrows[first + drawn_[k - BarsAhead]]);
        const size_t i = drawn_[k];
        ChartObject* arrow = &arrows[first + i];
        if (headShown(i))
            arrowsizes::drawHead(*renderer, *arrow, ColumnX[arrow->column], headRows_[i], arrow->column,
                                 std::clamp<int32_t>(arrow->snapColour, 0, 7), arrowsizes::sizeForGap(gaps_[i]),
                                 visible_[k]);
        if (arrow->selected && arrow->snapColour >= 0 && arrow->snapColour < 8) {
            const Rgb colour = Highlight[arrow->snapColour];
            renderer->drawRect(arrow->left, arrow->top, arrow->right, arrow->bottom, 64, colour.red, colour.green,
                               colour.blue, true);
        }
    }
    return true;
}
