// SPDX-License-Identifier: GPL-3.0-or-later
// The read-out of the current chart: difficulty, meter and description as read, and counts that
// follow the user's edits.
#include <gtest/gtest.h>

#include "chart/BeatChart.h"
#include "render/ChartReadoutLayer.h"
#include "render/PaintedSession.h"
#include "render/RenderProbe.h"

TEST(ChartReadout, NamesTheChartAndCountsItsNotesAsTheyAreEdited)
{
    PaintedSession s;
    s.writeMusic(441000);
    // A jump of a tap and a hold head, a mine beside a tap (no jump), a roll, a fake, a lift.
    const std::string notes = "1200\r\n1M00\r\n0340\r\nF00L\r\n,\r\n0030\r\n0000\r\n0000\r\n0000\r\n";
    std::string text = songText("#BPMS:0=120;", notes, "Hard");
    const size_t meter = text.find("     3:");
    text.replace(meter, 7, "     11:");
    text.replace(text.find("     :"), 6, "     by us:");
    ASSERT_TRUE(s.read(text));
    ChartReadoutLayer readout(s.renderer(), s.chart(), s.sm(), s.workspace->viewLayout);
    s.chart().setDifficulty(2);
    EXPECT_EQ(readout.lines(), (std::vector<std::string>{"Hard 11: by us", "Taps 3  Jumps 1", "Holds 1  Rolls 1",
                                                          "Mines 1"}));

    s.music().setSnap(1, false);
    s.moveTo(s.chart().beatToSample(6.0));
    s.chart().placeNote(3, NoteKind::Mine);
    s.chart().placeNote(0, NoteKind::Tap);
    EXPECT_EQ(readout.lines()[1], "Taps 4  Jumps 1");
    EXPECT_EQ(readout.lines()[3], "Mines 2");

    // A difficulty the file does not have is saved with meter 1, and shows it.
    s.chart().setDifficulty(0);
    EXPECT_EQ(readout.lines()[0], "Easy 1");
    s.chart().setDifficulty(9);
    EXPECT_EQ(readout.lines()[0], "No chart");
    s.chart().setDifficulty(0);
    const QImage frame = renderprobe::frameOf(s.renderer(), [&](Renderer&) { readout.draw(); });
    int lit = 0;
    for (int y = 2; y < 98; ++y)
        for (int x = 4; x < 250; ++x)
            lit += !renderprobe::isBlack(frame, x, y);
    EXPECT_GT(lit, 100);
}
