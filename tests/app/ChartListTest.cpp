// SPDX-License-Identifier: GPL-3.0-or-later
// The song's list of charts as the user changes it: a new chart, a chart given another
// difficulty, refusals when another chart has the difficulty (or, for Edit charts, the
// description). Every change is one undo step, and a save leaves the charts the user did not
// touch byte for byte.
#include <QAction>
#include <QDialog>
#include <QListWidget>

#include "ShellSession.h"

namespace {

// Each of the four charts has one arrow in a column of its own, so the note rows of a saved
// section show which chart it came from. The sections use bare line feeds, while sections written
// anew have CRLF and indented fields, which tells the two apart in a save.
const std::string Beginner = "#NOTES:dance-single: :Beginner:2: :0001\n0000\n0000\n0000\n;";
const std::string EditA = "#NOTES:dance-single:Edit A:Edit:12:0,0,0,0,0:1000\n0000\n0000\n0000\n;";
const std::string EditB = "#NOTES:dance-single:Edit B:Edit:9:0,0,0,0,0:0010\n0000\n0000\n0000\n;";
const std::string Hard = "#NOTES:dance-single: :Hard:5: :0100\n0000\n0000\n0000\n;";
const std::vector<std::string> AsRead = {Beginner, EditA, EditB, Hard};

// The radio buttons of the difficulty, in the dialogs' order.
enum Difficulty { BeginnerButton = 1211, EasyButton, MediumButton, HardButton, ChallengeButton, EditButton };

// One row of the table: a chart is chosen, a dialog is filled in and accepted, and the save is
// compared. An empty `written` marks a refusal, for which the save must equal the one made before
// the dialog.
struct ChartListCase {
    const char* name;
    CommandId chosen;           // the chart chosen first
    CommandId dialog;           // New Chart or Chart Properties
    int difficulty;             // the radio button clicked (0: none)
    const char* description;    // typed (null: left as it is)
    const char* problem;        // the dialog's refusal ("" when it accepts)
    std::vector<std::string> untouched; // sections saved as read
    const char* written;        // a section written anew ("" when none)
    CommandId shownAfter;       // the chart checked in View > Arrows afterwards
};

// Saves under a name of its own and returns the bytes, so that saves made at different moments can
// be compared whole. A failed write is reported but does not end the test.
std::string saveOf(ShellSession& s, const std::string& name)
{
    EXPECT_TRUE(s.workspace->writeSong(s.dir.file(name)));
    return audiofixtures::readBytes(s.dir.file(name));
}

}  // namespace

TEST(ChartList, NewChartsAndDifficultiesRefusedWhenTakenOneUndoStepEach)
{
    // The OtherChart commands count the charts outside Easy to Challenge in song order: Beginner
    // is 1, Edit A 2 and Edit B 3. A new Edit chart therefore becomes 4, and so does Hard turned
    // into an Edit chart, as it comes last. Beginner turned into one stays 1. The refusals also
    // show that descriptions are compared without regard to case ("edit a" against "Edit A") and
    // that a lone space counts as no description.
    const std::vector<ChartListCase> cases = {
        {"new Edit chart", CommandId::SingleEasy, CommandId::NewChart, EditButton, "Edit C", "", AsRead,
         "     Edit C:\r\n     Edit:\r\n     7:\r\n     0,0,0,0,0:\r\n0000\r\n", CommandId::OtherChart4},
        {"new Easy chart", CommandId::SingleHard, CommandId::NewChart, EasyButton, "", "", AsRead,
         "     :\r\n     Easy:\r\n     7:\r\n     0,0,0,0,0:\r\n0000\r\n", CommandId::SingleEasy},
        {"new Edit chart described as another", CommandId::SingleEasy, CommandId::NewChart, EditButton, "edit a",
         "The song has an Edit chart described \"Edit A\" already. Give this one another description.", AsRead, "",
         CommandId::SingleEasy},
        {"new Edit chart without description", CommandId::SingleEasy, CommandId::NewChart, EditButton, " ",
         "An Edit chart needs a description: the song's Edit charts are told apart by it.", AsRead, "",
         CommandId::SingleEasy},
        {"second Beginner chart", CommandId::SingleEasy, CommandId::NewChart, BeginnerButton, "",
         "The song has a Beginner chart already. Delete it or give it another difficulty first.", AsRead, "",
         CommandId::SingleEasy},
        {"Edit chart to a free difficulty", CommandId::OtherChart2, CommandId::ChartProperties, MediumButton, nullptr,
         "", {Beginner, EditB, Hard}, "     Edit A:\r\n     Medium:\r\n     7:\r\n     0,0,0,0,0:\r\n1000\r\n",
         CommandId::SingleMedium},
        {"Edit chart to a taken difficulty", CommandId::OtherChart2, CommandId::ChartProperties, HardButton, nullptr,
         "The song has a Hard chart already. Delete it or give it another difficulty first.", AsRead, "",
         CommandId::OtherChart2},
        {"Edit chart to Beginner, taken", CommandId::OtherChart3, CommandId::ChartProperties, BeginnerButton, nullptr,
         "The song has a Beginner chart already. Delete it or give it another difficulty first.", AsRead, "",
         CommandId::OtherChart3},
        {"Edit chart's description to another's", CommandId::OtherChart3, CommandId::ChartProperties, 0, "Edit A",
         "The song has an Edit chart described \"Edit A\" already. Give this one another description.", AsRead, "",
         CommandId::OtherChart3},
        {"Hard chart to Edit", CommandId::SingleHard, CommandId::ChartProperties, EditButton, "Was Hard", "",
         {Beginner, EditA, EditB}, "     Was Hard:\r\n     Edit:\r\n     7:\r\n     :\r\n0100\r\n",
         CommandId::OtherChart4},
        {"Beginner chart to Edit", CommandId::OtherChart1, CommandId::ChartProperties, EditButton, "Starter", "",
         {EditA, EditB, Hard}, "     Starter:\r\n     Edit:\r\n     7:\r\n     :\r\n0001\r\n",
         CommandId::OtherChart1},
    };
    for (const ChartListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session for each row, so no undo step or modified flag carries over from the row
        // before.
        ShellSession s;
        s.writeMusic("music.wav", 10 * 22050);
        const std::string path = s.writeSong("song.sm", "music.wav", Beginner + "\n" + EditA + "\n" + EditB + "\n" + Hard + "\n");
        s.shell->openPath(path);
        // The reference is the program's own save rather than the file read, so undone and refused
        // changes are compared like for like.
        const std::string before = saveOf(s, "before.sm");
        s.run(c.chosen);
        std::string problem;
        s.runWithDialog(c.dialog, [&](QDialog& dialog) {
            if (c.difficulty)
                click(dialog, c.difficulty);
            // Null leaves the field as the dialog filled it, while "" is typed in as an empty
            // description.
            if (c.description)
                typeInto(dialog, 1202, c.description);
            // Typed in every row, so a written section shows 7 as its level, and a refused dialog
            // has a changed level that must not reach the chart.
            typeInto(dialog, 1201, "7");
            click(dialog, 1);
            // Read after the accepting click: the text is empty when the dialog took the values. A
            // refusal leaves the dialog open, and button 2 then closes it.
            problem = controlText(dialog, 1203);
            if (!problem.empty())
                click(dialog, 2);
            return dialog.result();
        });
        EXPECT_EQ(problem, c.problem);
        // After a refusal this is the chart chosen at the start, so a refused dialog does not move
        // the selection either.
        EXPECT_TRUE(s.checked(c.shownAfter));
        const std::string saved = saveOf(s, "saved.sm");
        for (const std::string& section : c.untouched)
            EXPECT_NE(saved.find(section), std::string::npos) << "as read: " << section << "\n" << saved;
        if (*c.written) {
            EXPECT_NE(saved.find(c.written), std::string::npos) << saved;
            // A chart that moved is written once, in its old place among the others.
            size_t sections = 0;
            // The search goes on one character past each match, or it would find the same section
            // again.
            for (size_t at = saved.find("#NOTES:"); at != std::string::npos; at = saved.find("#NOTES:", at + 1))
                ++sections;
            // Four sections were read: a new chart makes five, and a chart whose properties
            // changed is still one of four.
            EXPECT_EQ(sections, c.dialog == CommandId::NewChart ? 5u : 4u);
            EXPECT_TRUE(s.services().modified());
            // A single Undo must bring back every byte, which fails if the change took more than
            // one step; a single Redo must then give the changed save again.
            s.run(CommandId::Undo);
            EXPECT_EQ(saveOf(s, "undone.sm"), before);
            s.run(CommandId::Redo);
            EXPECT_EQ(saveOf(s, "redone.sm"), saved);
        } else {
            EXPECT_EQ(saved, before);
            EXPECT_FALSE(s.services().modified());
        }
    }
}

// A moved chart is edited where it went, and its old slot is free for a new chart.
TEST(ChartList, AMovedChartIsEditedInItsNewPlace)
{
    ShellSession s;
    s.writeMusic("music.wav", 10 * 22050);
    s.shell->openPath(s.writeSong("song.sm", "music.wav", EditA + "\n"));
    s.run(CommandId::OtherChart1);
    // Only the difficulty is clicked, so the description Edit A and level 12 must come through the
    // move, as the save below checks.
    s.runWithDialog(CommandId::ChartProperties, [](QDialog& dialog) {
        click(dialog, ChallengeButton);
        click(dialog, 1);
        return dialog.result();
    });
    EXPECT_TRUE(s.checked(CommandId::SingleChallenge));
    // The index is the chart's slot, not an arrow column: slots 0 to 3 are Easy, Medium, Hard and
    // Challenge. The one arrow read from the file is now in slot 3.
    EXPECT_EQ(s.chart().arrows[3].size(), 1u);
    // The song's single Edit chart has moved away, so no other chart is left for the menu to name.
    EXPECT_FALSE(s.action(CommandId::OtherChart1)->isVisible());
    s.music().setSnap(1, false);
    s.music().seek(22050);
    // Goes into the moved chart as its second arrow; in the save it is the row 0001 straight after
    // 1000.
    s.run(CommandId::RightArrow);
    EXPECT_EQ(s.chart().arrows[3].size(), 2u);
    // Edit A's description is free again for a new Edit chart.
    s.runWithDialog(CommandId::NewChart, [](QDialog& dialog) {
        click(dialog, EditButton);
        typeInto(dialog, 1202, "Edit A");
        click(dialog, 1);
        return dialog.result();
    });
    EXPECT_TRUE(s.checked(CommandId::OtherChart1));
    const std::string saved = saveOf(s, "saved.sm");
    EXPECT_NE(saved.find("     Edit A:\r\n     Challenge:\r\n     12:\r\n     0,0,0,0,0:\r\n1000\r\n0001\r\n"),
              std::string::npos)
        << saved;
    // No level was typed for this chart, so it is saved with the dialog's own 1.
    EXPECT_NE(saved.find("     Edit A:\r\n     Edit:\r\n     1:\r\n"), std::string::npos) << saved;

    // A deleted chart leaves the menu; Undo brings it back.
    s.runWithDialog(CommandId::DeleteChart, [](QDialog& dialog) {
        click(dialog, 1);
        return dialog.result();
    });
    EXPECT_FALSE(s.action(CommandId::OtherChart1)->isVisible());
    s.run(CommandId::Undo);
    EXPECT_TRUE(s.action(CommandId::OtherChart1)->isVisible());
    // The deletion was one step, so after its Undo the next step back is the chart's creation.
    EXPECT_EQ(s.shell->history().undoText().toStdString(), "New Chart");
}

// Past the twelve the menu names, Choose Chart lists and chooses every chart of the song.
TEST(ChartList, EveryEditChartCanBeChosenAndEditedHoweverMany)
{
    ShellSession s;
    s.writeMusic("music.wav", 10 * 22050);
    std::string charts;
    // Chart i has the description "Edit i" and level i, so a mix-up between charts shows in both
    // the menu text and the save.
    for (int i = 1; i <= 14; ++i)
        charts += "#NOTES:dance-single:Edit " + std::to_string(i) + ":Edit:" + std::to_string(i) +
                  ":0,0,0,0,0:1000\n0000\n0000\n0000\n;\n";
    s.shell->openPath(s.writeSong("song.sm", "music.wav", charts));
    EXPECT_EQ(s.action(CommandId::OtherChart12)->text().toStdString(), "Single - Edit: Edit 12 (12)");
    std::vector<std::string> listed;
    s.runWithDialog(CommandId::ChooseChart, [&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("1251"));
        // The lambda returns a value, so a fatal ASSERT cannot be used in it; the checks on `list`
        // below keep a missing list from being dereferenced.
        EXPECT_NE(list, nullptr);
        for (int row = 0; list && row < list->count(); ++row)
            listed.push_back(list->item(row)->text().toStdString());
        if (list)
            list->setCurrentRow(list->count() - 1);
        click(dialog, 1);
        return dialog.result();
    });
    // Four named difficulties, listed even though the song has none of them, and the 14 Edit
    // charts. It is fatal because the lines below index up to 17.
    ASSERT_EQ(listed.size(), 18u);
    EXPECT_EQ(listed[0], "Single - Easy");
    EXPECT_EQ(listed[17], "Single - Edit: Edit 14 (14)");
    // Slots and list rows count alike from 0, so the last of 18 rows is slot 17.
    EXPECT_EQ(s.chart().currentSlot(), 17);
    s.music().setSnap(1, false);
    s.music().seek(22050);
    // A mine in Edit 14 makes that chart the changed one; it is saved as the row 00M0 after 1000.
    s.run(CommandId::UpMine);
    s.runWithDialog(CommandId::NewChart, [](QDialog& dialog) {
        click(dialog, EditButton);
        typeInto(dialog, 1202, "Edit 15");
        click(dialog, 1);
        return dialog.result();
    });
    // The new chart takes the next slot and becomes the current one.
    EXPECT_EQ(s.chart().currentSlot(), 18);
    const std::string saved = saveOf(s, "saved.sm");
    // Edit 13 was not touched and keeps its bytes as read, although the chart after it is written
    // anew.
    EXPECT_NE(saved.find("#NOTES:dance-single:Edit 13:Edit:13:0,0,0,0,0:1000\n0000\n0000\n0000\n;"), std::string::npos);
    EXPECT_NE(saved.find("     Edit 14:\r\n     Edit:\r\n     14:\r\n     0,0,0,0,0:\r\n1000\r\n00M0\r\n"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("     Edit 15:\r\n"), std::string::npos);
}
