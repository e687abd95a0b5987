// SPDX-License-Identifier: GPL-3.0-or-later
// The guides a chart maker reads: measure lines stronger than beat lines, the snap grid, the
// numbers, tempos and stop lengths beside their lines, and the time ruler beside the waveform.
#include <gtest/gtest.h>

#include "chart/BeatChart.h"
#include "render/BeatLayer.h"
#include "render/ChartGuideLayer.h"
#include "render/PaintedSession.h"
#include "render/RenderProbe.h"

using renderprobe::pixel;

namespace {

const QColor Cyan(0, 255, 255);

// Sixteen markers at 120 BPM (22050 samples apart) from sample 0; the music stands on the first,
// so marker k is drawn at row 100 + trunc(22050 k / samples per row).
struct GuideSession : PaintedSession {
    GuideSession()
        : PaintedSession(44100 * 20)
    {
        song(16, 120.0);
        moveTo(0);
    }
    int rowOfMarker(int k) const { return workspace->zoomView.rowOf(22050.0 * k, 0); }
};

// Pixels of the box x0..x1-1, y0..y1-1 for which `lit` holds.
int countPixels(const QImage& frame, int x0, int y0, int x1, int y1, const std::function<bool(QColor)>& lit)
{
    int count = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, frame.height()); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, frame.width()); ++x)
            count += lit(pixel(frame, x, y)) ? 1 : 0;
    return count;
}

bool whiteText(QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }

}  // namespace

TEST(ChartGuides, AMeasureLineIsDrawnTwiceAsStrongAsABeatLine)
{
    GuideSession s;
    const QImage frame = s.frame();
    for (int k = 0; k <= 5; ++k) {
        SCOPED_TRACE(k);
        const int row = s.rowOfMarker(k);
        // Every marker's dotted line starts cyan at x 90; only a measure's (markers 0 and 4) has
        // the solid row below it, gaps and all, over the waveform's panels too (x 200, 600).
        EXPECT_EQ(pixel(frame, 90, row), Cyan);
        const bool measure = k % 4 == 0;
        for (int x : {95, 97, 200, 390, 600, 700})
            EXPECT_EQ(pixel(frame, x, row + 1) == Cyan, measure) << "x " << x;
    }
}

TEST(ChartGuides, ZoomedFarOutMarkerLinesKeepTheirDistanceAndEveryMeasureStays)
{
    // 480 BPM, 5512.5 samples a beat, zoomed out in fine steps until the beats come closer
    // than the gap (the measures, four beats apart, do not).
    PaintedSession s(44100 * 20);
    s.song(16, 480.0);
    s.moveTo(0);
    ZoomView& zoom = s.workspace->zoomView;
    zoom.setPreset(4);
    for (int step = 0; step < 30 && 5512.5 / zoom.samplesPerPixel() >= MinMarkerLineGap; ++step)
        zoom.zoomFine(1);
    ASSERT_LT(5512.5 / zoom.samplesPerPixel(), MinMarkerLineGap);
    ASSERT_GE(5512.5 / zoom.samplesPerPixel(), 2.0);
    const QImage frame = s.frame();
    // Rows of the lines drawn, and how many markers were left without one.
    int lastRow = 0;
    bool anyDrawn = false;
    int left = 0;
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        const int row = zoom.rowOf(s.workspace->beatChart.beats[k].samplePos, 0);
        const bool line = pixel(frame, 90, row) == Cyan;
        if (k % 4 == 0) {
            EXPECT_TRUE(line) << "a measure is always drawn";
        }
        if (!line) {
            ++left;
            continue;
        }
        // A beat's line keeps the gap to the last line drawn; a measure's may come closer.
        if (anyDrawn && k % 4 != 0) {
            EXPECT_GE(row - lastRow, MinMarkerLineGap);
        }
        lastRow = row;
        anyDrawn = true;
    }
    EXPECT_GT(left, 0);
}

TEST(ChartGuides, TheSnapGridHasALineAtEveryGridPointOfEachSnap)
{
    GuideSession s;
    s.chart().setLayerShown(ObjectKind::Arrow, false);  // the targets and the snap's own markers
    s.zoom().zoomLevel = 3;  // a beat is 22050 / 64 = 344 rows: a 64th's grid is 21 rows apart
    s.music().setSnap(0, false);
    const QImage plain = s.frame();
    for (uint32_t divisions : {2u, 3u, 4u, 6u, 8u, 12u, 16u}) {
        SCOPED_TRACE(divisions);
        s.music().setSnap(static_cast<int32_t>(divisions), false);
        ASSERT_EQ(s.music().position(), 0);
        const QImage grid = s.frame();
        for (uint32_t k = 1; k < divisions; ++k) {
            // Grid point k of the first interval lies at sample trunc(22050 k / divisions).
            const int row = s.zoom().rowOf(std::trunc(22050.0 * k / divisions), 0);
            EXPECT_GT(pixel(grid, 300, row).lightness(), pixel(plain, 300, row).lightness()) << "point " << k;
            // Halfway to the next point nothing is drawn.
            const int between = s.zoom().rowOf(22050.0 * (k + 0.5) / divisions, 0);
            EXPECT_EQ(pixel(grid, 300, between), pixel(plain, 300, between)) << "after point " << k;
        }
        // The grid stays within the arrow columns.
        EXPECT_EQ(pixel(grid, 240, s.zoom().rowOf(22050.0 / divisions, 0)),
                  pixel(plain, 240, s.zoom().rowOf(22050.0 / divisions, 0)));
    }
    // Zoomed out until a 64th's lines would be 22050 / 16 / 4096 = 0.3 rows apart: no grid.
    s.zoom().zoomLevel = 5;
    s.music().setSnap(0, false);
    const QImage farPlain = s.frame();
    s.music().setSnap(16, false);
    EXPECT_EQ(s.frame(), farPlain);
}

TEST(ChartGuides, MeasureAndBeatNumbersStandAtTheirMarkersRows)
{
    GuideSession s;
    const QImage frame = s.frame();
    s.chart().setLayerShown(ObjectKind::Beat, false);
    const QImage bare = s.frame();
    // In the gutter left of x 88, a label's 13 rows are centred on its marker's row: the measure
    // number in white, the beat numbers (markers 43 rows apart at this zoom) in grey.
    const auto labelAt = [&](int row, const std::function<bool(QColor)>& lit) {
        return countPixels(frame, 60, row - 6, 88, row + 7, lit);
    };
    const auto grey = [](QColor c) { return c.red() > 120 && c.red() < 200 && c.blue() > 150; };
    EXPECT_GT(labelAt(s.rowOfMarker(4), whiteText), 5);
    EXPECT_GT(labelAt(s.rowOfMarker(5), grey), 5);
    EXPECT_EQ(labelAt(s.rowOfMarker(5), whiteText), 0);
    // Between two markers the gutter is as it is with nothing shown.
    const int between = (s.rowOfMarker(5) + s.rowOfMarker(6)) / 2;
    EXPECT_EQ(frame.copy(0, between - 6, 90, 13), bare.copy(0, between - 6, 90, 13));
}

TEST(ChartGuides, NumbersLeaveTheReadoutsPlaceAloneUnlessTheStageLiesBesideIt)
{
    // Marker 2 is drawn at row 100 - 86 = 14, in the read-out's place (x 4..250, rows 2..98) at
    // the base size; a 1920 wide view puts the read-out left of the stage.
    for (int width : {794, 1920}) {
        SCOPED_TRACE(width);
        GuideSession s;
        s.workspace->resizeView(width, 524);
        const int left = s.workspace->viewLayout.stageLeft();
        s.moveTo(22050 * 4);
        s.chart().setLayerShown(ObjectKind::Arrow, false);
        const QImage labelled = s.frame();
        s.chart().setLayerShown(ObjectKind::Beat, false);
        const QImage bare = s.frame();
        const QRect gutter(left, 0, 90, 98);
        EXPECT_EQ(labelled.copy(gutter) == bare.copy(gutter), width == 794);
    }
}

TEST(ChartGuides, TheNumbersTemposAndStopLengthsSayWhatTheyShould)
{
    struct Case {
        size_t marker;
        const char* number;
    };
    for (const Case& c : {Case{0, "1"}, Case{1, "1.2"}, Case{3, "1.4"}, Case{4, "2"}, Case{41, "11.2"}})
        EXPECT_EQ(ChartGuideLayer::markerNumber(c.marker), c.number);
    EXPECT_EQ(ChartGuideLayer::tempoText(22050), "120.00");  // 60 * 44100 / 22050
    EXPECT_EQ(ChartGuideLayer::tempoText(14700), "180.00");
    EXPECT_EQ(ChartGuideLayer::tempoText(0), "");            // equal markers have no tempo
    EXPECT_EQ(ChartGuideLayer::stopText(11025), "0.250s");

    // 120 BPM with a quarter-second stop on the second beat: that interval lasts 33075 samples,
    // and its tempo is still the song's 120, not the 80 its length alone would say.
    const std::vector<SamplePos> markers = {0, 22050, 55125, 77175};
    const std::vector<SamplePos> stopEnds = {22050, 33075};
    const BeatGrid grid{markers, stopEnds, 44100 * 2};
    EXPECT_EQ(ChartGuideLayer::intervalTempoText(grid, 0), "120.00");
    EXPECT_EQ(ChartGuideLayer::intervalTempoText(grid, 1), "120.00");
    EXPECT_EQ(ChartGuideLayer::intervalTempoText(grid, 2), "120.00");
    EXPECT_EQ(ChartGuideLayer::intervalTempoText(grid, 3), "");  // the last marker has no interval

    // Ruler ticks at round times, most of which fall between samples (1 ms is 44.1 samples).
    struct Tick {
        TimeFormat format;
        double time;
        const char* text;
    };
    for (const Tick& t : {Tick{TimeFormat::Normal, 88.2, "00:00:002"}, Tick{TimeFormat::Normal, 88.2 * 3, "00:00:006"},
                          Tick{TimeFormat::Normal, 441.0, "00:00:010"}, Tick{TimeFormat::Normal, 44.1 * 999, "00:00:999"},
                          Tick{TimeFormat::Normal, 44100.0 * 61.25, "01:01:250"},
                          Tick{TimeFormat::Normal, 44100.0 * 3600, "1:00:00:000"}, Tick{TimeFormat::Samples, 1000.0, "1000"}})
        EXPECT_EQ(ChartGuideLayer::rulerText(t.format, t.time), t.text) << t.time;
}

TEST(ChartGuides, TempoAndStopLengthAreWrittenBesideTheirLines)
{
    GuideSession s;
    s.stopAt(22050 * 2, 22050 * 2 + 11025);
    s.chart().setLayerShown(ObjectKind::ArrowStop, true);
    const QImage frame = s.frame();
    const auto cyanText = [](QColor c) { return c.green() > 200 && c.blue() > 200 && c.red() > 90; };
    const auto redText = [](QColor c) { return c.red() > 200 && c.green() > 100 && c.green() < 200; };
    // The tempo right-aligned at x 708, just above the line; the stop's length just below it.
    const int row = s.rowOfMarker(1);
    EXPECT_GT(countPixels(frame, 650, row - 14, 708, row - 1, cyanText), 5);
    const int stopRow = s.zoom().rowOf(22050 * 2, 0);
    EXPECT_GT(countPixels(frame, 650, stopRow + 2, 708, stopRow + 14, redText), 5);
    EXPECT_EQ(countPixels(frame, 650, stopRow + 2, 708, stopRow + 14, cyanText), 0);
}

TEST(ChartGuides, AnIntervalHoldingAStopIsWrittenWithTheSongsTempo)
{
    // 120 BPM with a quarter-second stop on the second beat, whose interval is then 33075
    // samples long, against the same first markers without the stop: the tempo written above the
    // second marker is the same "120.00" in both, pixel for pixel.
    const auto labelAboveSecondMarker = [](const std::vector<SamplePos>& markers, bool stop) {
        GuideSession s;
        s.chart().clearKind(static_cast<int32_t>(ObjectKind::Beat));
        s.beatsAt(markers);
        if (stop)
            s.stopAt(22050, 33075);
        const QImage frame = s.frame();
        const int row = s.zoom().rowOf(22050, 0);
        return frame.copy(650, row - 14, 58, 13);
    };
    const QImage withStop = labelAboveSecondMarker({0, 22050, 55125, 77175}, true);
    const QImage plain = labelAboveSecondMarker({0, 22050, 44100, 66150}, false);
    EXPECT_EQ(withStop, plain);
}

TEST(ChartGuides, TheTimeRulerTicksInTheChosenTimeFormat)
{
    struct Case {
        TimeFormat format;
        std::vector<int> tickRows;  // at zoom 4, 512 samples a row, ticks at least 48 rows apart
    };
    const Case cases[] = {
        // 1 s steps (500 ms would be 43 rows): 0 at row 100, 44100 at 100 + 86.
        {TimeFormat::Normal, {100, 186}},
        // 50000-sample steps: 100 + trunc(50000 / 512).
        {TimeFormat::Samples, {100, 197}},
        // Every second marker, 86 rows apart.
        {TimeFormat::Beats, {100, 186}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        GuideSession s;
        s.zoom().setShowWaveform(true);
        s.music().setTimeFormat(c.format);
        const QImage frame = s.frame();
        for (int row : c.tickRows) {
            EXPECT_EQ(pixel(frame, 712, row), QColor(255, 255, 255)) << row;
            EXPECT_GT(countPixels(frame, 716, row - 6, 770, row + 7, whiteText), 2) << row;
        }
        EXPECT_NE(pixel(frame, 712, 150), QColor(255, 255, 255));
        // Without the waveform there is no ruler.
        s.zoom().setShowWaveform(false);
        EXPECT_NE(pixel(s.frame(), 712, c.tickRows[1]), QColor(255, 255, 255));
    }
}
