// SPDX-License-Identifier: GPL-3.0-or-later
// The beat, stop and arrow layers: what each draws on which rows, the selection bands, and the
// rectangles they write back for the mouse.
#include <gtest/gtest.h>

#include "render/PaintedSession.h"

#include <QImage>

#include "RenderProbe.h"
#include "render/ArrowLayer.h"
#include "render/BeatLayer.h"
#include "render/StopLayer.h"

using renderprobe::frameOf;
using renderprobe::isBlack;
using renderprobe::overBlack;
using renderprobe::pixel;

namespace {

// With the music at 0, zoom level 4 (512 samples a row) and the cursor on row 200, position
// s is drawn on row 200 + s / 512.
struct LayerSession : PaintedSession {
    LayerSession()
    {
        zoom().zoomLevel = 4;
        zoom().cursorRow = 200;
    }
    BeatChart& chart = workspace->beatChart;
    BeatLayer beatLayer{renderer(), chart, zoom(), music()};
    StopLayer stopLayer{renderer(), chart, zoom(), music()};
    ArrowLayer arrowLayer{renderer(), chart, zoom(), music()};
    static constexpr int Row = 512;  // samples per row

    QImage drawBeats() { return frameOf(renderer(), [this](Renderer&) { beatLayer.draw(); }); }
    QImage drawStops() { return frameOf(renderer(), [this](Renderer&) { stopLayer.draw(); }); }
    QImage drawArrows() { return frameOf(renderer(), [this](Renderer&) { arrowLayer.draw(); }); }
};

int rowsLit(const QImage& frame, int x, int fromRow, int toRow)
{
    int lit = 0;
    for (int y = fromRow; y < toRow; ++y)
        lit += !isBlack(frame, x, y);
    return lit;
}

}  // namespace

TEST(BeatLayer, AMarkerIsACyanDottedLineOnItsRowAcrossTheChart)
{
    LayerSession s;
    s.chart.insert(AddBeatAt, 10 * LayerSession::Row);
    const QImage frame = s.drawBeats();
    const ChartObject& marker = s.chart.beats[0];
    EXPECT_EQ(marker.top, 207);
    EXPECT_EQ(marker.bottom, 213);
    // The pattern starts lit at the line's left end and has gaps along it; nothing past the
    // right end (the end pixel is left out) or on the neighbouring rows.
    EXPECT_EQ(pixel(frame, 90, 210), QColor(0, 255, 255));
    int lit = 0, gaps = 0;
    for (int x = 90; x < 710; ++x) {
        const QColor c = pixel(frame, x, 210);
        lit += c == QColor(0, 255, 255);
        gaps += c == QColor(0, 0, 0);
    }
    EXPECT_EQ(lit + gaps, 620);
    EXPECT_GT(gaps, 100);
    EXPECT_GT(lit, 100);
    EXPECT_TRUE(isBlack(frame, 710, 210));
    EXPECT_EQ(rowsLit(frame, 90, 200, 210) + rowsLit(frame, 90, 211, 220), 0);
}

TEST(BeatLayer, ASelectedMarkerGetsABandFromThreeRowsAboveToFiveBelow)
{
    LayerSession s;
    s.chart.insert(AddBeatAt, 10 * LayerSession::Row);
    s.chart.beats[0].selected = true;
    const QImage frame = s.drawBeats();
    // Band rows 207..215 in (64, 0, 255, 255); x 97 lies in a gap of the dotted line.
    const int band = overBlack(255, 64);
    for (int y = 204; y <= 218; ++y) {
        const bool inBand = y >= 207 && y <= 215;
        EXPECT_EQ(pixel(frame, 97, y), inBand ? QColor(0, band, band) : QColor(0, 0, 0)) << "row " << y;
    }
    EXPECT_EQ(pixel(frame, 90, 212), QColor(0, band, band));
    EXPECT_TRUE(isBlack(frame, 710, 212));
}

TEST(BeatLayer, HidingTheLayerStopsDrawingAndRefreshingMarkers)
{
    LayerSession s;
    s.chart.insert(AddBeatAt, 10 * LayerSession::Row);
    s.chart.beats[0].selected = true;
    s.chart.setLayerShown(ObjectKind::Beat, false);
    EXPECT_FALSE(s.chart.beats[0].visible);
    EXPECT_FALSE(s.chart.layerShown(ObjectKind::Beat));
    s.chart.beats[0].top = -77;
    const QImage frame = s.drawBeats();
    EXPECT_EQ(s.chart.beats[0].top, -77);
    EXPECT_EQ(rowsLit(frame, 400, 0, Renderer::ViewHeight), 0);
}

TEST(Layers, ObjectsOutsideTheViewStillGetTheirRectangles)
{
    LayerSession s;
    // Rows 200 + 2000 and 200 + 40000: far below the view.
    s.chart.insert(AddBeatAt, 2000 * LayerSession::Row);
    s.chart.insert(AddStopAt, 40000 * LayerSession::Row, 40010 * LayerSession::Row);
    s.drawBeats();
    s.drawStops();
    EXPECT_EQ(s.chart.beats[0].top, 2197);
    EXPECT_EQ(s.chart.beats[0].bottom, 2203);
    EXPECT_EQ(s.chart.stops[0].top, 40197);
    EXPECT_EQ(s.chart.stops[1].bottom, 40213);
}

TEST(StopLayer, TheCrosshatchFillsTheStopBetweenItsRedStartAndGreenEnd)
{
    LayerSession s;
    s.chart.insert(AddStopAt, 20 * LayerSession::Row, 40 * LayerSession::Row);
    const QImage frame = s.drawStops();
    EXPECT_EQ(pixel(frame, 90, 220), QColor(255, 0, 0));
    EXPECT_EQ(pixel(frame, 709, 220), QColor(255, 0, 0));
    EXPECT_EQ(pixel(frame, 90, 240), QColor(0, 255, 0));
    EXPECT_EQ(pixel(frame, 709, 240), QColor(0, 255, 0));
    // The hatch lies on rows 221..239 and nowhere else; the crosshatch repeats every 8 rows, so
    // every column of the span shows some of it.
    for (int x : {90, 93, 400, 709}) {
        EXPECT_GT(rowsLit(frame, x, 221, 240), 0) << "column " << x;
        EXPECT_EQ(rowsLit(frame, x, 241, 260) + rowsLit(frame, x, 200, 220), 0) << "column " << x;
    }
    EXPECT_EQ(rowsLit(frame, 89, 200, 260) + rowsLit(frame, 710, 200, 260), 0);
}

TEST(StopLayer, SelectingTheStartBandsItAndTheWholeStopSelectingTheEndOnlyItself)
{
    LayerSession s;
    s.chart.insert(AddStopAt, 20 * LayerSession::Row, 40 * LayerSession::Row);
    const QImage plain = s.drawStops();
    s.chart.stops[0].selected = true;
    const QImage startSelected = s.drawStops();
    s.chart.stops[0].selected = false;
    s.chart.stops[1].selected = true;
    const QImage endSelected = s.drawStops();

    const int band = overBlack(255, 64);
    // Start's own band rows 217..225 in red; the white span rows 220..239 over the hatch.
    EXPECT_NEAR(pixel(startSelected, 400, 217).red(), band, 1);
    EXPECT_EQ(pixel(startSelected, 400, 217).green(), 0);
    EXPECT_TRUE(isBlack(startSelected, 400, 216));
    for (int y = 226; y < 240; ++y)
        EXPECT_GT(pixel(startSelected, 400, y).blue(), pixel(plain, 400, y).blue() + 20) << "row " << y;
    EXPECT_EQ(pixel(startSelected, 400, 241), pixel(plain, 400, 241));

    // End's band rows 237..245 in green; nothing over the rest of the stop.
    EXPECT_NEAR(pixel(endSelected, 400, 245).green(), band, 1);
    EXPECT_TRUE(isBlack(endSelected, 400, 246));
    for (int y = 221; y < 237; ++y)
        EXPECT_EQ(pixel(endSelected, 400, y), pixel(plain, 400, y)) << "row " << y;
}

TEST(StopLayer, AStartWithoutItsEndDrawsItsLineButNoSpan)
{
    LayerSession s;
    s.chart.insert(AddStopAt, 20 * LayerSession::Row, 40 * LayerSession::Row);
    s.chart.stops.pop_back();
    s.chart.stops[0].selected = true;
    const QImage frame = s.drawStops();
    EXPECT_EQ(pixel(frame, 400, 220), QColor(255, 0, 0));
    EXPECT_EQ(rowsLit(frame, 400, 226, 260), 0);
}

TEST(ArrowLayer, TargetsShowWithoutArrowsAndNothingShowsWhileHidden)
{
    LayerSession s;
    s.chart.setLayerShown(ObjectKind::Arrow, true);
    const QImage shown = s.drawArrows();
    for (int x : {284, 354, 424, 494})
        EXPECT_GT(rowsLit(shown, x, 168, 232), 0) << "target at " << x;
    // No snap: no snap markers.
    EXPECT_EQ(rowsLit(shown, 214, 168, 232) + rowsLit(shown, 564, 168, 232), 0);

    s.chart.insert(AddArrowAt, 1, 16, 0, 0, 1.0);
    s.chart.setLayerShown(ObjectKind::Arrow, false);
    const QImage hidden = s.drawArrows();
    EXPECT_EQ(rowsLit(hidden, 354, 0, Renderer::ViewHeight), 0);
}

TEST(ArrowLayer, APressedTargetRowIsHighlightedOverItsRectangle)
{
    LayerSession s;
    s.chart.setLayerShown(ObjectKind::Arrow, true);
    ChartObject& targets = *s.chart.overlay(ObjectKind::TargetRow);
    targets.selected = true;
    const QImage frame = s.drawArrows();
    // Between two targets only the white highlight shows.
    EXPECT_NEAR(pixel(frame, 319, targets.top).red(), overBlack(255, 64), 1);
    EXPECT_TRUE(isBlack(frame, 319, targets.bottom));
}

TEST(ArrowLayer, ArrowsPastTheLastMarkerGoOnAtTheLastInterval)
{
    LayerSession s;
    s.chart.insert(AddBeatAt, 0);
    s.chart.insert(AddBeatAt, 10 * LayerSession::Row);
    // Beat 3.5 is 1.5 intervals of 10 rows past beat 2 (row 210): row 225.
    s.chart.insert(AddArrowAt, 0, 16, 0, 0, 3.5);
    const QImage frame = s.drawArrows();
    const ChartObject& arrow = s.chart.arrows[0][0];
    EXPECT_EQ(arrow.top, 225 - 32);
    EXPECT_EQ(arrow.bottom, 225 + 32);
    EXPECT_GT(rowsLit(frame, 284, 200, 250), 0);
}

TEST(ArrowLayer, ArrowsWithNoTempoToPlaceThemByAreNeitherDrawnNorReachable)
{
    LayerSession s;
    s.chart.insert(AddBeatAt, 10 * LayerSession::Row);
    s.chart.insert(AddArrowAt, 3, 16, 0, 0, 2.0);
    const QImage frame = s.drawArrows();
    const ChartObject& arrow = s.chart.arrows[0][0];
    EXPECT_LT(arrow.bottom, -1000000);
    EXPECT_FALSE(arrow.contains(494, 210));
    // Only the target shows in the right column.
    EXPECT_EQ(rowsLit(frame, 494, 240, Renderer::ViewHeight), 0);
}
