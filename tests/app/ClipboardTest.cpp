// SPDX-License-Identifier: GPL-3.0-or-later
// Cut, Copy and Paste of arrows through the system clipboard, in the text form of a song file's
// measure rows.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#include "ShellSession.h"
#include "SongDescription.h"
#include "app/ArrowClipboard.h"

namespace {

// Drives copy, cut and paste through key presses in a whole session, then checks the clipboard
// text, the chart and the undo history; the last test calls the text parser directly. The session
// tests share one layout and one selection. Beats count from 1, so beat b lies at sample (b - 1) *
// Step: beat 3 is at 44100.
constexpr SamplePos Step = 22050; // 120 BPM

// Music, twenty markers, and arrows in Easy on beats 3, 3.5, 4.25 and 6; a 4th snap.
void layOut(ShellSession& s)
{
    // Twenty seconds of music, while the twenty markers end at 9.5 seconds, so it is the last
    // marker and not the end of the music that limits a paste.
    s.loadMusic(44100 * 20);
    s.beatsEvery(0, Step, 20);
    s.chart().insert(AddArrowAt, 0, 4, 0, 0, 3.0);
    s.chart().insert(AddArrowAt, 3, 8, 0, 0, 3.5);
    s.chart().insert(AddArrowAt, 1, 16, 0, 0, 4.25);
    s.chart().insert(AddArrowAt, 2, 4, 0, 0, 6.0);
    s.chart().normalize();
    s.run(CommandId::Snap4th);
}

// Gives each arrow as column@beat in stored order, so a comparison checks the order too.
// std::to_string writes six decimals, hence 3.5 appears as 3.500000.
std::vector<std::string> arrowsOf(const std::vector<ChartObject>& arrows)
{
    std::vector<std::string> out;
    for (const ChartObject& a : arrows)
        out.push_back(std::to_string(a.column) + "@" + std::to_string(a.beat));
    return out;
}

// Beats 3 to 5 chosen with the keys, from the cursor on beat 3.
void chooseBeatsThreeToFive(ShellSession& s)
{
    // Each Shift+Down extends the selection by one snap step, which is a whole beat only because
    // layOut chose the 4th snap.
    s.music().seek(2 * Step);
    s.pressKey(Qt::Key_Down, Qt::ShiftModifier);
    s.pressKey(Qt::Key_Down, Qt::ShiftModifier);
}

}  // namespace

TEST(Clipboard, CopiedInOneDifficultyPastedInAnotherSurvivesASaveAndARead)
{
    ShellSession s;
    layOut(s);
    chooseBeatsThreeToFive(s);
    s.pressKey(Qt::Key_C, Qt::ControlModifier);
    // Sixteen rows fill a four-beat measure, a quarter beat each. Row 0 is the arrow on beat 3,
    // row 2 the one on 3.5 and row 5 the one on 4.25 (5 / 4 = 1.25 beats on). The header carries
    // the length of two beats, since the rows are padded to a full measure.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              "// Varnock Studio arrows, beats: 2\n"
              "1000\n0000\n0001\n0000\n0000\n0100\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n");

    s.run(CommandId::SingleHard);
    s.music().seek(9 * Step); // beat 10
    s.pressKey(Qt::Key_V, Qt::ControlModifier);
    // The offsets 0, 0.5 and 1.25 are added to beat 10, and the columns stay the same.
    EXPECT_EQ(arrowsOf(s.chart().arrows[2]), (std::vector<std::string>{"0@10.000000", "3@10.500000", "1@11.250000"}));
    EXPECT_EQ(s.action(CommandId::Undo)->text().toStdString(), "Undo Paste");

    const std::string saved = s.dir.file("pasted.sm");
    s.script.saveFile.push_back(saved);
    s.run(CommandId::SaveAs);
    ShellSession reader;
    ASSERT_TRUE(reader.shell->files().openPath(saved));
    // A second session reads the file, so nothing left in the first one's memory can make this
    // pass. Easy is compared as well, to show that the paste left the source chart whole.
    EXPECT_EQ(arrowsOf(reader.chart().arrows[2]), arrowsOf(s.chart().arrows[2]));
    EXPECT_EQ(arrowsOf(reader.chart().arrows[0]), arrowsOf(s.chart().arrows[0]));
}

TEST(Clipboard, PasteReplacesTheArrowsInItsRangeAndUndoesAsOneStep)
{
    ShellSession s;
    layOut(s);
    chooseBeatsThreeToFive(s);
    s.pressKey(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(arrowsOf(s.chart().arrows[0]), (std::vector<std::string>{"2@6.000000"}));
    EXPECT_EQ(s.action(CommandId::Undo)->text().toStdString(), "Undo Cut");

    // Pasted on beat 5: the arrow on beat 6 lies inside beats 5 to 7 and is replaced.
    s.chart().insert(AddArrowAt, 0, 4, 0, 0, 8.0);
    s.chart().normalize();
    // Taken after the cut and the extra arrow, so the single undo below must bring back the arrow
    // on beat 6 without also undoing the cut.
    const std::string before = songDescription(s);
    s.music().seek(4 * Step);
    s.pressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(arrowsOf(s.chart().arrows[0]),
              (std::vector<std::string>{"0@5.000000", "3@5.500000", "1@6.250000", "0@8.000000"}));
    s.pressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(songDescription(s), before);
}

TEST(Clipboard, APasteThatDoesNotFitIsRefusedWhole)
{
    ShellSession s;
    layOut(s);
    chooseBeatsThreeToFive(s);
    s.pressKey(Qt::Key_C, Qt::ControlModifier);
    s.music().seek(18 * Step); // beat 19 of 20: 19.5 and 20.25 would pass the last marker
    const std::string before = songDescription(s);
    s.pressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(songDescription(s), before);
    // Neither the copy nor the refused paste may leave an undo step.
    EXPECT_EQ(s.shell->history().steps(), 0);
    EXPECT_NE(s.services().statusText(0).find("do not fit"), std::string::npos);

    QGuiApplication::clipboard()->setText("no arrows here");
    // On beat 5 the earlier clip would have fitted, so here only the text can be the reason for
    // the refusal.
    s.music().seek(4 * Step);
    s.pressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(songDescription(s), before);
    EXPECT_NE(s.services().statusText(0).find("no arrows"), std::string::npos);
}

TEST(Clipboard, TextFromASongFileReadsAsItsRows)
{
    struct Case {
        const char* text;
        bool read;
        std::vector<std::pair<double, int>> arrows;
        double length;
    };
    // A measure is four beats shared evenly among its rows. In the first case the second measure
    // has two rows, so its arrow is at 4 + 2 = 6. The hold's head counts as an arrow, its tail and
    // the mine do not, and the row after the semicolon is ignored. A row of three characters makes
    // the whole text unreadable, even with a good row after it.
    const Case cases[] = {
        // Rows as a song file holds them, with a comment, holds, a tail, a mine and the ";".
        {"1000\r\n0200 // head\r\n0300\r\nM001\r\n,\r\n0000\r\n0010\r\n;\r\n1111", true,
         {{0, 0}, {1, 1}, {3, 3}, {6, 2}}, 6.0},
        {"  1000 0100 , 0000 0000 0000 0001 ,", true, {{0, 0}, {2, 1}, {7, 3}}, 7.0},
        {"// Varnock Studio arrows, beats: 0.5\n1000\n0001\n0000\n0000\n0000\n0000\n0000\n0000\n", true, {{0, 0}, {0.5, 3}}, 0.5},
        {"", false, {}, 0},
        {"100\n0100\n", false, {}, 0},
        {"hello world", false, {}, 0},
    };
    for (const Case& c : cases) {
        const std::optional<ClipArrows> clip = parseClipText(c.text);
        ASSERT_EQ(clip.has_value(), c.read) << c.text;
        if (!clip)
            continue;
        std::vector<std::pair<double, int>> arrows;
        for (const ClipArrow& a : clip->arrows)
            arrows.emplace_back(a.offset, a.column);
        EXPECT_EQ(arrows, c.arrows) << c.text;
        EXPECT_DOUBLE_EQ(clip->length, c.length) << c.text;
    }
}
