// SPDX-License-Identifier: GPL-3.0-or-later
// The arrow layer works only on the arrows that can reach the view. Its frames must be the very
// frames of drawing the whole chart (which it does while a selection box is dragged), and the
// mouse must find the same arrows in the view: an arrow off the view keeps no rectangle in it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "chart/BeatChart.h"
#include "render/PaintedSession.h"
#include "render/ViewRows.h"

namespace {

struct Rectangle {
    int32_t top, bottom;
};

std::vector<Rectangle> rectangles(const std::vector<ChartObject>& arrows)
{
    std::vector<Rectangle> out;
    for (const ChartObject& arrow : arrows)
        out.push_back({arrow.top, arrow.bottom});
    return out;
}

// A frame drawn for every arrow of the chart: a selection box held down (with no far corner yet,
// so none is drawn) makes the layer follow each arrow.
QImage wholeChartFrame(PaintedSession& s)
{
    s.chart().boxLeft = s.chart().boxTop = 0;
    const QImage frame = s.frame();
    s.chart().boxLeft = s.chart().boxTop = -1;
    return frame;
}

// The frame of the arrows in reach against the whole chart's, at a few music positions around
// `position` (so arrows cross the view's edges), then the rectangles the mouse reads.
void expectSameAsWholeChart(PaintedSession& s, SamplePos position)
{
    const int32_t height = s.renderer().height();
    int inView = 0;
    for (SamplePos step : {0, 37, 211, 1103, 4409}) {
        SCOPED_TRACE("position " + std::to_string(position + step));
        s.moveTo(position + step);
        const QImage inReach = s.frame();
        const std::vector<Rectangle> reached = rectangles(s.chart().currentArrows());
        const QImage whole = wholeChartFrame(s);
        const std::vector<Rectangle> all = rectangles(s.chart().currentArrows());
        EXPECT_TRUE(inReach == whole);
        ASSERT_EQ(reached.size(), all.size());
        for (size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE("arrow " + std::to_string(i));
            if (viewrows::reachesView(all[i].top, all[i].bottom, height)) {
                ++inView;
                EXPECT_EQ(reached[i].top, all[i].top);
                EXPECT_EQ(reached[i].bottom, all[i].bottom);
            } else {
                EXPECT_FALSE(viewrows::reachesView(reached[i].top, reached[i].bottom, height));
            }
        }
        // And back: after the whole chart's frame the rectangles off the view leave it again.
        EXPECT_TRUE(s.frame() == inReach);
    }
    EXPECT_GT(inView, 0);
}

// A dense chart: a note every 16th on turning columns over 64 beats at 120 BPM, jumps every
// four beats.
void denseChart(PaintedSession& s)
{
    s.song(64, 120.0);
    for (int k = 0; k < 63 * 4; ++k) {
        s.arrowAt(k % 4, 1.0 + k / 4.0);
        if (k % 16 == 0)
            s.arrowAt((k + 2) % 4, 1.0 + k / 4.0);
    }
}

ChartObject& arrowAtBeat(PaintedSession& s, double beat, int column)
{
    for (ChartObject& arrow : s.chart().currentArrows())
        if (arrow.beat == beat && arrow.column == column)
            return arrow;
    ADD_FAILURE() << "no arrow at " << beat;
    return s.chart().currentArrows().front();
}

struct Case {
    const char* name;
    int zoomLevel;
    std::function<void(PaintedSession&)> change;
};

}  // namespace

TEST(ArrowsInReach, FramesAndRectanglesAreTheWholeChartsAcrossCharts)
{
    const Case cases[] = {
        {"taps", 4, [](PaintedSession&) {}},
        {"taps far out, piles of bars", 0, [](PaintedSession&) {}},
        {"taps close in", 2, [](PaintedSession&) {}},
        {"a hold from far above the view into it", 4,
         [](PaintedSession& s) {
             ChartObject& head = arrowAtBeat(s, 2.0, 0);
             head.note = NoteKind::Hold;
             head.endBeat = 46.0;
         }},
        {"a roll whose end has no place", 4,
         [](PaintedSession& s) {
             ChartObject& head = arrowAtBeat(s, 3.0, 0);
             head.note = NoteKind::Roll;
             head.endBeat = std::numeric_limits<double>::infinity();
         }},
        {"arrows with no place among the others", 4,
         [](PaintedSession& s) {
             arrowAtBeat(s, 30.0, 0).beat = std::numeric_limits<double>::quiet_NaN();
             arrowAtBeat(s, 47.0, 0).beat = std::numeric_limits<double>::infinity();
         }},
        {"selected arrows", 4,
         [](PaintedSession& s) {
             for (ChartObject& arrow : s.chart().currentArrows())
                 arrow.selected = std::fmod(arrow.beat, 1.5) < 0.5;
         }},
        {"a list out of order", 4,
         [](PaintedSession& s) {
             std::vector<ChartObject>& arrows = s.chart().currentArrows();
             std::swap(arrows[20].beat, arrows[arrows.size() - 20].beat);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintedSession s(44100 * 40);
        denseChart(s);
        s.zoom().zoomLevel = c.zoomLevel;
        c.change(s);
        // The view on beat 45 (22 seconds in), far from either end of the chart.
        expectSameAsWholeChart(s, 44 * 22050);
    }
}

TEST(ArrowsInReach, AnArrowOffTheViewLosesAStaleRectangleAndAnEditedChartIsFollowed)
{
    PaintedSession s(44100 * 40);
    denseChart(s);
    const SamplePos position = 44 * 22050;
    s.moveTo(position);
    s.frame();
    // A rectangle an edit or an undo left on the view for an arrow far from it.
    ChartObject& far = arrowAtBeat(s, 4.0, 0);
    far.top = 100;
    far.bottom = 140;
    s.frame();
    EXPECT_FALSE(viewrows::reachesView(far.top, far.bottom, s.renderer().height()));

    // Arrows added and removed between frames.
    s.arrowAt(1, 45.125);
    s.arrowAt(2, 44.875);
    expectSameAsWholeChart(s, position);
    std::vector<ChartObject>& arrows = s.chart().currentArrows();
    arrows.erase(arrows.begin() + static_cast<ptrdiff_t>(arrows.size() / 2), arrows.end());
    expectSameAsWholeChart(s, 20 * 22050);
}
