// SPDX-License-Identifier: GPL-3.0-or-later
// Holds and rolls draw their bodies from head to end wherever the head lies, and mines their own
// symbol, from the note-kind sheet.
#include <gtest/gtest.h>

#include <cmath>

#include "chart/BeatChart.h"
#include "render/ArrowLayer.h"
#include "render/PaintedSession.h"
#include "render/RenderProbe.h"

using renderprobe::frameOf;
using renderprobe::pixel;

namespace {

constexpr int ColumnX[4] = {284, 354, 424, 494};

struct NoteSession : PaintedSession {
    BeatChart& chart = workspace->beatChart;
    ArrowLayer arrowLayer{renderer(), chart, zoom(), music()};
    QImage draw() { return frameOf(renderer(), [this](Renderer&) { arrowLayer.draw(); }); }
    ChartObject& note(NoteKind kind, int column, double beat, double endBeat = 0.0)
    {
        chart.insert(AddArrowAt, column, 16, 0, 0, beat);
        ChartObject& added = chart.arrows[0].back();
        added.note = kind;
        added.endBeat = endBeat;
        return added;
    }
};

bool blueDominant(const QColor& c) { return c.blue() > c.red() + 40 && c.blue() > c.green() + 20; }
bool amber(const QColor& c) { return c.red() > 150 && c.green() > 80 && c.blue() < 90; }

}  // namespace

TEST(NoteKindDrawing, ABodyWhoseHeadIsAboveTheViewIsDrawnDownToItsEndAtEveryZoom)
{
    struct Case {
        NoteKind kind;
        bool (*looks)(const QColor&);
    };
    for (const Case c : {Case{NoteKind::Hold, blueDominant}, Case{NoteKind::Roll, amber}})
        for (int level : {1, 4, 9}) {
            NoteSession s;
            s.zoom().zoomLevel = level;
            s.zoom().cursorRow = -100; // the head, at the music position 0, is 100 rows above the view
            const int perRow = s.zoom().samplesPerPixel();
            s.chart.insert(AddBeatAt, 0);
            s.chart.insert(AddBeatAt, 400 * perRow);
            // The end at beat 1.75 is 300 rows below the head: row 200.
            s.note(c.kind, 2, 1.0, 1.75);
            const QImage frame = s.draw();
            for (int y = 0; y < 188; y += 7)
                EXPECT_TRUE(c.looks(pixel(frame, ColumnX[2], y))) << "zoom " << level << " row " << y;
            EXPECT_FALSE(c.looks(pixel(frame, ColumnX[2] + 40, 100))) << "outside the column";
            EXPECT_TRUE(renderprobe::isBlack(frame, ColumnX[2], 230)) << "past the end, zoom " << level;
            // The whole body is where the mouse grabs the note.
            EXPECT_TRUE(s.chart.arrows[0][0].contains(ColumnX[2], 150));
        }
}

TEST(NoteKindDrawing, AHoldThroughAStopIsLongerByTheStop)
{
    NoteSession s;
    s.zoom().zoomLevel = 4;
    s.zoom().cursorRow = 100;
    const int perRow = s.zoom().samplesPerPixel();
    s.chart.insert(AddBeatAt, 0);
    s.chart.insert(AddBeatAt, 200 * perRow);
    s.chart.insert(AddBeatAt, 300 * perRow);
    // A stop of 100 rows inside the first interval leaves 100 rows of moving time: beat 1.75 is
    // 75 of them, 50 before the stop and 25 after it, so the end lies on row 100 + 275 (not 250).
    s.chart.insert(AddStopAt, 50 * perRow, 150 * perRow);
    s.note(NoteKind::Hold, 0, 1.0, 1.75);
    ASSERT_EQ(s.chart.beatToSample(1.75), 175 * perRow);
    const QImage frame = s.draw();
    for (int y = 140; y <= 280; y += 7)
        EXPECT_TRUE(blueDominant(pixel(frame, ColumnX[0], y))) << "row " << y;
    EXPECT_TRUE(renderprobe::isBlack(frame, ColumnX[0], 300));
}

TEST(NoteKindDrawing, AMineIsItsOwnSymbolNotAnArrow)
{
    NoteSession s;
    s.zoom().zoomLevel = 4;
    s.zoom().cursorRow = 200;
    s.chart.insert(AddBeatAt, 0);
    s.chart.insert(AddBeatAt, 100 * s.zoom().samplesPerPixel());
    s.note(NoteKind::Mine, 1, 1.0);
    s.note(NoteKind::Tap, 3, 1.0);
    const QImage frame = s.draw();
    // A red core inside a grey ball; the tap beside it is a red arrow at the same place.
    const QColor core = pixel(frame, ColumnX[1], 200);
    EXPECT_GT(core.red(), 200);
    EXPECT_LT(core.green(), 120);
    const QColor ball = pixel(frame, ColumnX[1] + 10, 210);
    EXPECT_LT(std::abs(ball.red() - ball.blue()), 40) << "grey";
    const QColor tap = pixel(frame, ColumnX[3] + 10, 210);
    EXPECT_GT(tap.red() - tap.blue(), 60) << "red";
}
