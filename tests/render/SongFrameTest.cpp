// SPDX-License-Identifier: GPL-3.0-or-later
// Frames of a loaded song: the waveform panels and peak rows, the cursor lines, the position
// bar, and the arrows placed by the beat markers.
#include <gtest/gtest.h>

#include "support/AudioFixtures.h"
#include "render/PaintedSession.h"

#include <QImage>
#include <QRect>
#include <cmath>
#include <sndfile.h>
#include <vector>

#include "RenderProbe.h"
#include "render/ArrowLayer.h"
#include "render/PositionBarLayer.h"
#include "render/WaveformLayer.h"
#include "timeline/PeakTables.h"

using renderprobe::frameOf;
using renderprobe::isBlack;
using renderprobe::pixel;

namespace {

const QColor PeakColour(170, 140, 40);
const QColor CoreColour(255, 240, 110);
const QColor PanelOverBlack(64, 123, 33);  // (128, 128, 245, 66) over black
const QColor White(255, 255, 255);

// A stereo song of `frames` frames whose samples the test writes where it needs them.
struct Song {
    explicit Song(int64_t frames) : samples(static_cast<size_t>(frames) * 2, 0) {}
    void set(int64_t frame, int left, int right)
    {
        samples[static_cast<size_t>(frame) * 2] = static_cast<int16_t>(left);
        samples[static_cast<size_t>(frame) * 2 + 1] = static_cast<int16_t>(right);
    }
    // Writes the file and loads it as the music: zoom 4, waveform, beats and arrows shown.
    void load(WorkspaceSession& session)
    {
        ASSERT_TRUE(audiofixtures::writeSound(dir.file("song.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, samples));
        session.music().loadMusic(dir.file("song.wav"), "song");
        ASSERT_TRUE(session.music().hasMusic()) << session.music().loadError();
    }
    std::vector<int16_t> samples;
    audiofixtures::TempDir dir;
};

QImage waveformOnly(PaintedSession& session)
{
    WaveformLayer layer(session.renderer(), session.zoom(), session.music());
    return frameOf(session.renderer(), [&](Renderer&) { layer.draw(); });
}

// Whether x lies on the line from the centre to centre + value, without its end pixel.
bool onLine(int x, int centre, int value)
{
    return (value < 0 && x > centre + value && x <= centre) || (value > 0 && x >= centre && x < centre + value);
}

// The pixels of one channel's row centred at `centre`: the peaks from min to max in the dim
// colour, and inside them, out to the loudness on either side, the bright core.
void expectPeakRow(const QImage& frame, int row, int centre, int min, int max, int loudness = 0)
{
    for (int x = centre - 128; x < centre + 128; ++x) {
        const bool core = onLine(x, centre, std::max(min, -loudness)) || onLine(x, centre, std::min(max, loudness));
        const bool peak = onLine(x, centre, min) || onLine(x, centre, max);
        EXPECT_EQ(pixel(frame, x, row), core ? CoreColour : peak ? PeakColour : PanelOverBlack)
            << "row " << row << " x " << x;
    }
}

// The loudness the tables hold for a group of 512 frames, in pixels at a gain of 1.
int loudnessOf(const PeakTables& peaks, PeakTables::Channel channel, int64_t group)
{
    return static_cast<int>(std::sqrt(double(peaks.span(channel, group * 512, 512)->meanSquare)));
}

bool sameRegion(const QImage& a, const QImage& b, const QRect& region)
{
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

}  // namespace

TEST(Waveform, AtZoomFourEachRowShowsTheGroupOfItsOffsetFromTheCursor)
{
    PaintedSession session;
    Song song(4096);
    // Group k of 512 frames: its left minimum and maximum, right minimum and maximum (x 256).
    // The loudest peak is 96, which the waveform draws at its own size.
    const int peaks[3][4] = {{-5, 10, -40, 30}, {-70, 60, -96, 90}, {-3, 90, 0, 7}};
    for (int k = 0; k < 3; ++k) {
        song.set(512 * k + 3, peaks[k][0] * 256, peaks[k][2] * 256);
        song.set(512 * k + 200, peaks[k][1] * 256 + 255, peaks[k][3] * 256);
    }
    song.load(session);
    session.music().seek(1000);
    ASSERT_EQ(session.zoom().zoomLevel, 4);
    ASSERT_EQ(session.zoom().cursorRow, 100);

    // Position 1000 lies in group 1, which sits under the cursor line on row 100; row 99 shows
    // group 0, row 101 group 2, and row 98 (before the start) nothing.
    const QImage frame = waveformOnly(session);
    const PeakTables& tables = session.zoom().peaks();
    for (int side = 0; side < 2; ++side) {
        const int centre = 250 + 300 * side;
        const auto channel = side == 0 ? PeakTables::Channel::Left : PeakTables::Channel::Right;
        expectPeakRow(frame, 99, centre, peaks[0][2 * side], peaks[0][2 * side + 1], loudnessOf(tables, channel, 0));
        expectPeakRow(frame, 101, centre, peaks[2][2 * side], peaks[2][2 * side + 1], loudnessOf(tables, channel, 2));
        expectPeakRow(frame, 98, centre, 0, 0);
    }
    // The panels span rows 0 to the view's bottom, 256 pixels each; the gap between is empty.
    EXPECT_EQ(pixel(frame, 122, 0), PanelOverBlack);
    EXPECT_EQ(pixel(frame, 677, Renderer::ViewHeight - 1), PanelOverBlack);
    EXPECT_TRUE(isBlack(frame, 121, 50));
    EXPECT_TRUE(isBlack(frame, 378, 50));
    EXPECT_TRUE(isBlack(frame, 421, 50));
    EXPECT_TRUE(isBlack(frame, 678, 50));
}

TEST(Waveform, CursorLinesCrossBothPanelsAndNothingShowsWhileHidden)
{
    PaintedSession session;
    Song song(44100);
    song.load(session);
    const QImage frame = waveformOnly(session);
    for (int x = 121; x <= 679; ++x) {
        const bool onLine = (x >= 122 && x <= 377) || (x >= 422 && x <= 677);
        EXPECT_EQ(pixel(frame, x, 100), onLine ? White : QColor(0, 0, 0)) << "x " << x;
    }
    session.zoom().setShowWaveform(false);
    const QImage hidden = waveformOnly(session);
    for (int y = 0; y < Renderer::ViewHeight; y += 3)
        for (int x = 100; x < 700; x += 5)
            ASSERT_TRUE(isBlack(hidden, x, y)) << x << "," << y;
}

TEST(Waveform, AtZoomOneRowsBeforeTheStartStayEmpty)
{
    PaintedSession session;
    Song song(1000);
    for (int frame = 0; frame < 1000; ++frame)
        song.set(frame, 50 * 256, -50 * 256);
    song.load(session);
    session.zoom().zoom(ZoomStep::InFull);
    ASSERT_EQ(session.zoom().zoomLevel, 1);
    // Position 0 on the cursor row: rows above it lie before sample 0.
    const QImage frame = waveformOnly(session);
    for (int row : {0, 50, 99}) {
        expectPeakRow(frame, row, 250, 0, 0);
        expectPeakRow(frame, row, 550, 0, 0);
    }
    // Sample values show one per row, from the centre out, all core; a quiet song is drawn
    // larger, its loudest peak (50) at 96 * 256 / 50 / 256 of its size: 95 pixels.
    for (int row : {101, 150, Renderer::ViewHeight - 1}) {
        expectPeakRow(frame, row, 250, 0, 95, 95);
        expectPeakRow(frame, row, 550, -95, 0, 95);
    }
}

TEST(Waveform, TheLoudCoreShowsInsideThePeaksAndALoudSongLeavesTheEdgesFree)
{
    // Group 0 of 512 frames: a steady square wave at 64 (as loud as its peaks); group 1: a quiet
    // square wave at 16 with one full-scale click in it.
    PaintedSession session;
    Song song(4096);
    for (int frame = 0; frame < 1024; ++frame) {
        const int level = frame < 512 ? 64 : 16;
        const int sign = frame % 2 == 0 ? 1 : -1;
        song.set(frame, sign * level * 256, sign * level * 256);
    }
    song.set(700, 32767, 32767);
    song.load(session);
    // Group 2 sits under the cursor line; group 1 is on row 99, group 0 on row 98.
    session.music().seek(1024);
    const QImage frame = waveformOnly(session);
    // The click (127) reaches 95 pixels: the panel's last 33 on each side stay free.
    for (int centre : {250, 550}) {
        EXPECT_EQ(pixel(frame, centre + 94, 99), PeakColour);
        EXPECT_EQ(pixel(frame, centre + 96, 99), PanelOverBlack);
        EXPECT_EQ(pixel(frame, centre + 120, 99), PanelOverBlack);
        // Its row's loudness is low: a core of 12 pixels inside the click's peak.
        EXPECT_EQ(pixel(frame, centre + 5, 99), CoreColour);
        EXPECT_EQ(pixel(frame, centre - 5, 99), CoreColour);
        EXPECT_EQ(pixel(frame, centre + 30, 99), PeakColour);
        EXPECT_EQ(pixel(frame, centre - 30, 99), PanelOverBlack);
        // The steady wave's core fills its peaks (64 x 96 / 127: 48 pixels).
        EXPECT_EQ(pixel(frame, centre + 45, 98), CoreColour);
        EXPECT_EQ(pixel(frame, centre - 45, 98), CoreColour);
        EXPECT_EQ(pixel(frame, centre + 50, 98), PanelOverBlack);
    }
}

TEST(Waveform, AFineZoomShowsAllFramesOfEachRow)
{
    // At 40 samples a row (between levels 2 and 3), row 100 + k shows frames 40k..40k+39.
    PaintedSession session;
    Song song(4096);
    song.set(40 * 3 + 39, 96 * 256, 0);
    song.load(session);
    session.zoom().setPreset(3);
    session.zoom().zoomFine(-2);
    ASSERT_EQ(session.zoom().samplesPerPixel(), 40);
    session.music().seek(0);
    const QImage frame = waveformOnly(session);
    EXPECT_EQ(pixel(frame, 250 + 90, 103), PeakColour);
    EXPECT_EQ(pixel(frame, 250 + 90, 102), PanelOverBlack);
    EXPECT_EQ(pixel(frame, 250 + 90, 104), PanelOverBlack);
}

TEST(PositionBar, TheFrameAndAMarkerOnTheRowOfThePosition)
{
    PaintedSession session;
    Song song(52000);
    song.load(session);
    PositionBarLayer barLayer(session.renderer(), session.bar(), session.music());
    const auto drawBar = [&] { return frameOf(session.renderer(), [&](Renderer&) { barLayer.draw(); }); };
    const QColor red(255, 0, 0);
    // The bar is 20 x 522 at x 773; its inner rows 1..521 span the song.
    session.music().seek(26000);
    QImage frame = drawBar();
    EXPECT_EQ(pixel(frame, 773, 0), White);
    EXPECT_EQ(pixel(frame, 793, 522), White);
    EXPECT_EQ(pixel(frame, 773, 522), White);
    EXPECT_EQ(pixel(frame, 793, 0), White);
    // Row trunc(26000 / 52000 * 520) + 1 = 261, from x 774 to 791.
    EXPECT_EQ(pixel(frame, 774, 261), red);
    EXPECT_EQ(pixel(frame, 791, 261), red);
    EXPECT_EQ(pixel(frame, 792, 261), QColor(0, 0, 0));
    EXPECT_EQ(pixel(frame, 780, 260), QColor(0, 0, 0));
    EXPECT_EQ(session.bar().value, 26000);

    // An empty range draws the frame only; a hidden bar draws nothing.
    session.bar().setRange(0, 0);
    frame = drawBar();
    EXPECT_EQ(pixel(frame, 773, 0), White);
    for (int y = 1; y < 522; ++y)
        ASSERT_TRUE(isBlack(frame, 780, y)) << y;
    session.bar().setShown(false);
    EXPECT_TRUE(isBlack(drawBar(), 773, 0));
}

namespace {

// Markers at 1000 and 23050 (120 BPM); the music stands on the first, so beat 1.0 is on the
// cursor row 100 and beat 1.25 on row 100 + trunc(5512.5 / 512) = 110.
struct ArrowSession : PaintedSession {
    ArrowSession()
    {
        song.load(*this);
        chart.insert(AddBeatAt, 1000);
        chart.insert(AddBeatAt, 23050);
        music().seek(1000);
    }
    QImage drawLayer() { return frameOf(renderer(), [this](Renderer&) { arrowLayer.draw(); }); }
    // What the layer should look like: the targets, then the given drawing.
    QImage expected(const std::function<void(Renderer&)>& arrows)
    {
        return frameOf(renderer(), [&](Renderer& r) {
            for (int k = 0; k < 4; ++k)
                r.drawReceptor(284 + 70 * k, 100, k, 128);
            arrows(r);
        });
    }
    Song song{44100 * 2};
    BeatChart& chart = workspace->beatChart;
    ArrowLayer arrowLayer{renderer(), chart, zoom(), music()};
};

const QRect ChartArea(180, 0, 420, Renderer::ViewHeight);

}  // namespace

TEST(ArrowLayer, AnArrowOnBeatOneSitsBetweenTheTargetsWhenTheMusicStandsOnTheFirstMarker)
{
    ArrowSession s;
    s.chart.insert(AddArrowAt, 1, 16, 0, 0, 1.0);
    const QImage frame = s.drawLayer();
    EXPECT_EQ(s.chart.arrows[0][0].top, 68);
    EXPECT_EQ(s.chart.arrows[0][0].bottom, 132);
    EXPECT_TRUE(sameRegion(frame, s.expected([](Renderer& r) { r.drawArrow(354, 100, 1, 0, 255); }),
                           ChartArea));
}

TEST(ArrowLayer, ArrowsFollowTheGridWhenMarkersOrBeatsChangeBetweenFrames)
{
    ArrowSession s;
    s.chart.insert(AddArrowAt, 0, 16, 0, 0, 1.5);
    s.drawLayer();
    // Beat 1.5 halfway from 1000 to 23050: row 100 + 11025 / 512 = 121.
    EXPECT_EQ(s.chart.arrows[0][0].top + 32, 121);
    // The second marker moves 10240 later: halfway is now 16145, row 100 + 31 = 131.
    s.chart.beats[1].samplePos += 10240;
    s.drawLayer();
    EXPECT_EQ(s.chart.arrows[0][0].top + 32, 131);
    s.chart.arrows[0][0].beat = 1.0;
    s.drawLayer();
    EXPECT_EQ(s.chart.arrows[0][0].top + 32, 100);
    // The music moves on: the same arrow is drawn 20 rows higher.
    s.music().seek(1000 + 20 * 512);
    s.drawLayer();
    EXPECT_EQ(s.chart.arrows[0][0].top + 32, 80);
}

TEST(ArrowLayer, ArrowsCloserThanTheirHeightAreDrawnSmallerOrAsBarsInTheirColour)
{
    // Beats 1.0 and 1.25 lie 10 rows apart at zoom 4: red and yellow bars 8 rows high in a dark
    // rim, and nothing where a full-size arrow would reach.
    ArrowSession s;
    s.chart.insert(AddArrowAt, 0, 16, 0, 0, 1.0);
    s.chart.insert(AddArrowAt, 0, 16, 0, 0, 1.25);
    ASSERT_EQ(s.chart.arrows[0][1].snapColour, 3);
    QImage frame = s.drawLayer();
    const QImage targetsOnly = s.expected([](Renderer&) {});
    EXPECT_EQ(pixel(frame, 284, 100), QColor(236, 44, 44));
    EXPECT_EQ(pixel(frame, 270, 110), QColor(250, 214, 30));
    EXPECT_EQ(pixel(frame, 284, 105), QColor(18, 16, 28));  // their dark rims meet between them
    EXPECT_EQ(pixel(frame, 284, 118), pixel(targetsOnly, 284, 118));
    // The mouse grabs what is drawn.
    EXPECT_EQ(std::make_pair(s.chart.arrows[0][1].top, s.chart.arrows[0][1].bottom), std::make_pair(106, 114));

    // Zoomed in to 128 samples a row they are 43 rows apart: arrows 40 pixels high.
    s.zoom().zoomFine(-6);
    ASSERT_EQ(s.zoom().samplesPerPixel(), 128);
    frame = s.drawLayer();
    EXPECT_TRUE(sameRegion(frame, s.expected([](Renderer& r) {
                               r.drawSmallArrow(284, 143, 0, 3, 40, 255);
                               r.drawSmallArrow(284, 100, 0, 0, 40, 255);
                           }),
                           ChartArea));
    EXPECT_EQ(s.chart.arrows[0][0].top, 80);

    // An arrow with no neighbour near stays full size however far out the view is.
    s.chart.insert(AddArrowAt, 3, 16, 0, 0, 3.0);
    s.zoom().setPreset(4);
    frame = s.drawLayer();
    EXPECT_EQ(s.chart.arrows[0][2].bottom - s.chart.arrows[0][2].top, 64);
}

TEST(ArrowLayer, AStreamOfSixteenthsAt210BpmStaysReadableZoomedOut)
{
    // A 16th every 3150 samples, about six rows at zoom 4: each note is a bar of its own, on its
    // row, in its column and colour, with clear rows between.
    PaintedSession session;
    Song song(44100 * 8);
    song.load(session);
    BeatChart& chart = session.workspace->beatChart;
    for (int beat = 0; beat < 20; ++beat)
        chart.insert(AddBeatAt, 1000 + beat * 12600);
    session.music().seek(1000);
    for (int n = 0; n < 32; ++n)
        chart.insert(AddArrowAt, n % 4, 16, 0, 0, 1.0 + n * 0.25);
    ArrowLayer layer(session.renderer(), chart, session.zoom(), session.music());
    const QImage frame = frameOf(session.renderer(), [&](Renderer&) { layer.draw(); });
    const QColor red(236, 44, 44), yellow(250, 214, 30), blue(46, 96, 255);
    for (int n = 0; n < 32; ++n) {
        const int row = 100 + static_cast<int>(n * 3150 / 512.0);
        const int x = 284 + 70 * (n % 4);
        const QColor expected = n % 4 == 0 ? red : n % 2 == 0 ? blue : yellow;
        EXPECT_EQ(pixel(frame, x, row), expected) << n;
        // Where the next note of the same column would lie 24 rows on, only its own bar.
        EXPECT_NE(pixel(frame, x, row + 3), expected) << n;
    }
}

TEST(ArrowLayer, ASelectedArrowIsTintedInItsColourClassOverItsRectangle)
{
    ArrowSession s;
    s.chart.insert(AddArrowAt, 3, 16, 0, 0, 1.25);
    s.chart.arrows[0][0].selected = true;
    const QImage frame = s.drawLayer();
    // A 16th: yellow at alpha 64 over 462..525 x 78..141.
    EXPECT_TRUE(sameRegion(frame, s.expected([](Renderer& r) {
                               r.drawArrow(494, 110, 3, 3, 255);
                               r.drawRect(462, 78, 526, 142, 64, 255, 255, 0, true);
                           }),
                           ChartArea));
}

TEST(ArrowLayer, OnlyTheCurrentDifficultysArrowsAreDrawn)
{
    ArrowSession s;
    s.chart.insert(AddArrowAt, 0, 16, 0, 0, 1.0);  // Easy
    s.chart.insert(AddArrowAt, 2, 16, 2, 0, 1.0);  // Hard
    s.chart.setDifficulty(2);
    EXPECT_TRUE(sameRegion(s.drawLayer(), s.expected([](Renderer& r) { r.drawArrow(424, 100, 2, 0, 255); }),
                           ChartArea));
}

TEST(ArrowLayer, SnapMarkersShowTheSnapsColourBesideTheCursorRow)
{
    ArrowSession s;
    s.music().setSnap(1, true);  // 4th notes: the first cell
    const QRect sides[] = {QRect(190, 60, 50, 80), QRect(540, 60, 50, 80)};
    const QImage fourths = frameOf(s.renderer(), [](Renderer& r) {
        r.drawSnapMarker(214, 100, 0, 255);
        r.drawSnapMarker(564, 100, 0, 255);
    });
    for (const QRect& side : sides)
        EXPECT_TRUE(sameRegion(s.drawLayer(), fourths, side));
    s.music().setSnap(0, true);
    for (const QRect& side : sides)
        EXPECT_TRUE(sameRegion(s.drawLayer(), frameOf(s.renderer(), [](Renderer&) {}), side));
}

TEST(EditView, AWholeFrameShowsMarkersStopsAndArrowsOverTheWaveform)
{
    ArrowSession s;
    s.chart.insert(AddStopAt, 12000, 17000);
    s.chart.insert(AddArrowAt, 1, 16, 0, 0, 1.5);
    s.chart.normalize();
    s.chart.setLayerShown(ObjectKind::ArrowStop, true);
    s.painter.frameTick();
    const QImage frame = s.renderer().image().copy();
    // Beat 1 on the cursor row is under the cursor line inside the panels; outside them its
    // dotted line starts cyan at x 90. Beat 2 at row 100 + 22050 / 512 = 143.
    EXPECT_EQ(pixel(frame, 90, 100), QColor(0, 255, 255));
    EXPECT_EQ(pixel(frame, 90, 143), QColor(0, 255, 255));
    EXPECT_EQ(pixel(frame, 200, 100), White);
    // The stop from row 121 to row 131: red start, green end, hatch between.
    EXPECT_EQ(pixel(frame, 100, 121), QColor(255, 0, 0));
    EXPECT_EQ(pixel(frame, 100, 131), QColor(0, 255, 0));
    // The arrow is drawn over all of it.
    const int arrowRow = s.chart.arrows[0][0].top + 32;
    ASSERT_GT(arrowRow, 110);
    ASSERT_LT(arrowRow, 140);
    s.chart.setLayerShown(ObjectKind::Arrow, false);
    s.painter.frameTick();
    EXPECT_NE(pixel(frame, 354, arrowRow), pixel(s.renderer().image(), 354, arrowRow));
}
