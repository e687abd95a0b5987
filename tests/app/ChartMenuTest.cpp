// SPDX-License-Identifier: GPL-3.0-or-later
// View > Arrows lists every chart of the song: Beginner and Edit charts to choose and edit, and
// charts of other step types greyed; an edit of one chart leaves the others as read.
#include <QAction>
#include <QDialog>

#include "ShellSession.h"
#include "app/MainWindow.h"

// Reads the menu through the visibility and text of its actions, then follows one edit from the
// chosen chart into the saved bytes. Both menu groups are also checked one slot past their last
// entry, where the action must be hidden.
TEST(ChartMenu, EverySingleChartCanBeChosenAndEditedTheOthersAreListed)
{
    ShellSession session;
    session.writeMusic("music.wav", 10 * 22050);
    // Kept as a string of its own because the same bytes are looked for in the saved file. Its
    // plain \n ends and one-line header differ from the layout an edited chart is written in, so
    // finding it shows that the chart was not written anew.
    const std::string editA = "#NOTES:dance-single:Edit A:Edit:12:0,0,0,0,0:1000\n0000\n0000\n0000\n;";
    const std::string path = session.writeSong(
        "song.sm", "music.wav",
        "#NOTES:dance-single: :Beginner:2: :0001\n0000\n0000\n0000\n;\n" + editA + "\n"
        "#NOTES:dance-single:Tom & Jerry:Edit:99:0,0,0,0,0:0100\n0000\n0000\n0000\n;\n"
        "#NOTES:dance-double: :Hard:9: :10000000\n00000000\n00000000\n00000000\n;\n");
    session.shell->openPath(path);

    auto shown = [&](CommandId id) {
        const QAction* action = session.action(id);
        return action && action->isVisible() ? action->text().toStdString() : std::string("(hidden)");
    };
    EXPECT_EQ(shown(CommandId::OtherChart1), "Single - Beginner (2)");
    EXPECT_EQ(shown(CommandId::OtherChart2), "Single - Edit: Edit A (12)");
    // A menu text takes a single & as the mark of a shortcut letter, so the one in the name is
    // doubled to be shown.
    EXPECT_EQ(shown(CommandId::OtherChart3), "Single - Edit: Tom && Jerry (99)");
    EXPECT_EQ(shown(CommandId::OtherChart4), "(hidden)");
    EXPECT_EQ(shown(CommandId::OtherStyle1), "dance-double - Hard (9), not editable here");
    EXPECT_FALSE(session.action(CommandId::OtherStyle1)->isEnabled());
    EXPECT_EQ(shown(CommandId::OtherStyle2), "(hidden)");

    session.run(CommandId::OtherChart3);
    EXPECT_TRUE(session.checked(CommandId::OtherChart3));
    EXPECT_FALSE(session.checked(CommandId::SingleEasy));
    // The extra charts come after the four difficulties of the menu, so OtherChart3 is list 4 + 2
    // = 6. Its size of 1 is the arrow of the row 0100.
    EXPECT_EQ(session.chart().arrows[6].size(), 1u);
    session.music().setSnap(1, false);
    session.music().seek(22050); // beat 2
    session.run(CommandId::RightMine);
    ASSERT_EQ(session.chart().arrows[6].size(), 2u);

    ASSERT_TRUE(session.workspace->writeSong(session.dir.file("saved.sm")));
    const std::string saved = audiofixtures::readBytes(session.dir.file("saved.sm"));
    EXPECT_NE(saved.find(editA), std::string::npos) << "untouched: as read";
    // An edited chart is written anew, with padded header lines and \r\n. The mine on beat 2 in
    // the rightmost column is the second row, 000M, while beat 1 keeps its 0100.
    EXPECT_NE(saved.find("     Tom & Jerry:\r\n     Edit:\r\n     99:\r\n     0,0,0,0,0:\r\n0100\r\n000M\r\n"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("#NOTES:dance-double: :Hard:9: :10000000"), std::string::npos);

    // Closing the song (its mine is unsaved work, discarded) hides them all again.
    session.script.saveChanges.push_back(SaveChangesAnswer::Discard);
    session.run(CommandId::Close);
    EXPECT_EQ(shown(CommandId::OtherChart1), "(hidden)");
    EXPECT_EQ(shown(CommandId::OtherStyle1), "(hidden)");
}

TEST(ChartMenu, ChartPropertiesAndDeleteChartGoThroughTheirDialogs)
{
    ShellSession session;
    session.writeMusic("music.wav", 10 * 22050);
    const std::string path = session.writeSong(
        "song.sm", "music.wav", "#NOTES:dance-single:Edit A:Edit:12:0,0,0,0,0:1000\n0000\n0000\n0000\n;\n"
                                "#NOTES:dance-single: :Hard:5: :0100\n0000\n0000\n0000\n;\n");
    session.shell->openPath(path);
    session.run(CommandId::OtherChart1);

    // A meter that is not a whole number keeps the dialog open with the reason.
    session.runWithDialog(CommandId::ChartProperties, [](QDialog& dialog) {
        EXPECT_EQ(controlText(dialog, 1201), "12");
        EXPECT_EQ(controlText(dialog, 1202), "Edit A");
        // Zero is a whole number but below the lowest meter of 1. The refused OK leaves the same
        // dialog usable, so the next values are typed into it.
        typeInto(dialog, 1201, "0");
        click(dialog, 1);
        EXPECT_EQ(controlText(dialog, 1203), "The meter is a whole number of 1 or more.");
        typeInto(dialog, 1201, "105");
        typeInto(dialog, 1202, "Hard & fast");
        click(dialog, 1);
        return dialog.result();
    });
    EXPECT_EQ(session.workspace->smFile.kept().charts[4].meterText, "105");
    EXPECT_EQ(session.action(CommandId::OtherChart1)->text().toStdString(), "Single - Edit: Hard && fast (105)");

    // Delete Chart works on the chosen chart, so Hard is chosen first. The two runs differ in the
    // button: 2 is Cancel and 1 is OK.
    session.run(CommandId::SingleHard);
    session.runWithDialog(CommandId::DeleteChart, [](QDialog& dialog) {
        click(dialog, 2);
        return dialog.result();
    });
    EXPECT_EQ(session.chart().arrows[2].size(), 1u) << "cancelled";
    session.runWithDialog(CommandId::DeleteChart, [](QDialog& dialog) {
        click(dialog, 1);
        return dialog.result();
    });
    EXPECT_TRUE(session.chart().arrows[2].empty());
    ASSERT_TRUE(session.workspace->writeSong(session.dir.file("saved.sm")));
    const std::string saved = audiofixtures::readBytes(session.dir.file("saved.sm"));
    // The renamed chart is written as "Hard & fast:", which does not contain "Hard:", so it cannot
    // be mistaken for the deleted difficulty.
    EXPECT_EQ(saved.find("Hard:\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("     Hard & fast:\r\n     Edit:\r\n     105:"), std::string::npos) << saved;
}

TEST(ChartMenu, CopyChartToFillsAnEmptyDifficultyAndRefusesAFullOne)
{
    ShellSession session;
    session.writeMusic("music.wav", 10 * 22050);
    // The 2 in the first row opens a hold and the 3 two rows later ends it, so the Edit chart is
    // one object with an end, from beat 1 to beat 3.
    const std::string path = session.writeSong(
        "song.sm", "music.wav", "#NOTES:dance-single:Edit A:Edit:12:0,0,0,0,0:2000\n0000\n3000\n0000\n;\n"
                                "#NOTES:dance-single: :Hard:5: :0100\n0000\n0000\n0000\n;\n");
    session.shell->openPath(path);
    session.run(CommandId::OtherChart1);
    session.run(CommandId::CopyToMedium);
    ASSERT_EQ(session.chart().arrows[1].size(), 1u);
    EXPECT_TRUE(session.chart().arrows[1][0].hasEnd());
    EXPECT_TRUE(session.messageTexts().empty());
    session.run(CommandId::CopyToHard);
    EXPECT_EQ(session.messageTexts(),
              std::vector<std::string>{"That difficulty has notes already. Delete its chart first to copy this one over it."});
    EXPECT_EQ(session.chart().arrows[2][0].column, 1) << "the Hard chart stays";

    ASSERT_TRUE(session.workspace->writeSong(session.dir.file("saved.sm")));
    const std::string saved = audiofixtures::readBytes(session.dir.file("saved.sm"));
    // The notes are copied but the meter is not: the new chart has meter 1, while its source has
    // 12.
    EXPECT_NE(saved.find("     Medium:\r\n     1:\r\n     0,0,0,0,0:\r\n2000\r\n0000\r\n3000\r\n0000\r\n;"),
              std::string::npos)
        << saved;
}
