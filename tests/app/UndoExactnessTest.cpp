// SPDX-License-Identifier: GPL-3.0-or-later
// Undo gives the song back exactly: after a seeded run of a few hundred mixed edits (markers,
// stops, arrows, drags, properties, cut and paste, transforms), undoing them all saves the same
// bytes as a save before them, and redoing them all gives the state before the undo again.
#include <QDialog>
#include <random>

#include "ShellSession.h"
#include "SongDescription.h"
#include "app/EditView.h"
#include "app/MainWindow.h"

namespace {

// Writes the song straight through the file writer, not through a save command, and reads the file
// back. Any result but Failed is accepted. Callers pass different names so that one save does not
// overwrite the other.
std::string savedBytes(ShellSession& s, const std::string& name)
{
    const std::string path = s.dir.file(name);
    EXPECT_NE(s.workspace->smFile.write(path, s.music().musicPath).result, SaveResult::Failed) << name;
    return audiofixtures::readBytes(path);
}

// Makes random edits through the same commands, keys, dialogs and mouse signals a user's actions
// reach. All choices are drawn from one generator, so a seed repeats its run. Adding, dropping or
// reordering a single draw changes every edit after it.
class EditRun {
public:
    EditRun(ShellSession& s, uint32_t seed)
        : s_(s)
        , random_(seed)
    {
    }

    void edits(int count)
    {
        for (int i = 0; i < count; ++i)
            oneEdit();
    }

private:
    // Gives 0 to n - 1, so n must be at least 1. The standard fixes the numbers of mt19937 but not
    // how the distribution maps them, so the same seed may give other edits with another standard
    // library.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    SamplePos anywhere() { return static_cast<SamplePos>(below(static_cast<int>(s_.music().length()))); }

    void selectSome(std::vector<ChartObject>& list, int oneIn)
    {
        // Each flag is set or cleared, so no earlier selection survives in this list. One number
        // is drawn per item, which makes later draws depend on the length of the list.
        for (ChartObject& item : list)
            item.selected = below(oneIn) == 0;
    }

    void dragSomething()
    {
        // The caller has just moved the play position, so a tick comes first to bring the boxes
        // read below up to date.
        s_.shell->painter().frameTick();
        BeatChart& chart = s_.chart();
        std::vector<const ChartObject*> onScreen;
        // Only items whose box lies wholly inside the view are candidates, so that the press at
        // the centre can hit them.
        for (const auto* list : {&chart.beats, &chart.stops, &chart.currentArrows()})
            for (const ChartObject& item : *list)
                if (item.visible && item.top > 5 && item.bottom < 515)
                    onScreen.push_back(&item);
        if (onScreen.empty())
            return;
        const ChartObject& item = *onScreen[static_cast<size_t>(below(static_cast<int>(onScreen.size())))];
        EditView* view = s_.shell->mainWindow()->editView();
        // The centre is worked out before any signal goes out. The edit those signals cause may
        // change the lists, after which item may no longer be valid.
        const int x = (item.left + item.right) / 2;
        const int y = (item.top + item.bottom) / 2;
        // The distance runs from -20 to 20. At 0 the second move is left out and the drag becomes
        // a plain click.
        const int dy = below(41) - 20;
        // The press signal carries no position, so the mouse has to be moved onto the item first.
        emit view->mouseMoved(x, y);
        emit view->mousePressed(Qt::LeftButton, below(3) == 0 ? Qt::ControlModifier : Qt::NoModifier, Qt::LeftButton);
        if (dy != 0)
            emit view->mouseMoved(x, y + dy);
        emit view->mouseReleased(Qt::LeftButton);
    }

    void oneEdit()
    {
        BeatChart& chart = s_.chart();
        // The number of labels sets how often an edit comes up: arrows have three of the fifteen,
        // drags two. Numbers 11 and 14 have no label of their own and go to the default.
        switch (below(15)) {
        case 0:
            // The marker goes in at the play position, so the seek must come before the command.
            // The stops, arrows and pastes below rely on the same order.
            s_.music().seek(static_cast<uint32_t>(anywhere()));
            s_.run(CommandId::MarkBeatHere);
            break;
        case 1: s_.run(CommandId::MarkNextBeat); break;
        case 2:
            s_.music().seek(static_cast<uint32_t>(anywhere()));
            s_.run(CommandId::ArrowStop);
            break;
        case 3:
        case 4:
        case 5: {
            const CommandId snaps[] = {CommandId::Snap4th, CommandId::Snap8th, CommandId::Snap12th, CommandId::Snap16th,
                                       CommandId::Snap48th, CommandId::Snap64th};
            s_.run(snaps[below(6)]);
            s_.music().seek(static_cast<uint32_t>(anywhere()));
            const CommandId columns[] = {CommandId::LeftArrow, CommandId::DownArrow, CommandId::UpArrow, CommandId::RightArrow};
            s_.run(columns[below(4)]);
            break;
        }
        case 6:
            // One marker in 40 is picked against one stop in 6 and one arrow in 5, so most of the
            // timing grid survives each delete.
            selectSome(chart.beats, 40);
            selectSome(chart.stops, 6);
            selectSome(chart.currentArrows(), 5);
            s_.run(CommandId::Delete);
            break;
        case 7:
        case 8:
            // Some markers and stops are selected first, so the item dragged may or may not belong
            // to a selection. Arrows keep the selection earlier edits left them.
            selectSome(chart.beats, 30);
            selectSome(chart.stops, 10);
            s_.music().seek(static_cast<uint32_t>(anywhere()));
            dragSomething();
            break;
        case 9: {
            const std::string title = "Title " + std::to_string(below(1000));
            const bool customTempo = below(2) == 0;
            s_.runWithDialog(CommandId::Properties, [&](QDialog& dialog) {
                typeInto(dialog, 1013, title);
                if (customTempo) {
                    click(dialog, 1027);
                    typeInto(dialog, 1028, std::to_string(60 + below(200)));
                }
                click(dialog, 1);
                return 1;
            });
            break;
        }
        case 10: {
            const CommandId difficulties[] = {CommandId::SingleEasy, CommandId::SingleMedium, CommandId::SingleHard,
                                       CommandId::SingleChallenge};
            // Later arrow edits go to the slot chosen here. The song description lists every slot,
            // so a step undone in the wrong one would show up.
            s_.run(difficulties[below(4)]);
            break;
        }
        case 12:
            // A range chosen with the keys, then cut or copied, and pasted somewhere else.
            s_.music().seek(static_cast<uint32_t>(anywhere()));
            // The draw is made once, when the loop starts, and gives one to eight key presses.
            for (int i = below(8); i >= 0; --i)
                s_.pressKey(Qt::Key_Down, Qt::ShiftModifier);
            s_.run(below(2) == 0 ? CommandId::Cut : CommandId::Copy);
            s_.music().seek(static_cast<uint32_t>(anywhere()));
            s_.run(CommandId::Paste);
            break;
        case 13: {
            const CommandId transforms[] = {CommandId::MoveEarlier, CommandId::MoveLater, CommandId::Mirror,
                                            CommandId::Flip, CommandId::MirrorAndFlip, CommandId::ShuffleColumns,
                                            CommandId::QuantizeToSnap};
            // It may happen that no arrow is picked or that the move does not fit. The command is
            // then refused, which is one reason why a run has fewer steps than edits.
            selectSome(chart.currentArrows(), 3);
            s_.run(transforms[below(7)]);
            break;
        }
        default:
            // Now and then the whole grid anew, which moves every arrow and stop.
            if (below(8) == 0) {
                const std::string bpm = std::to_string(90 + below(90));
                s_.runWithDialog(CommandId::AutofillBeats, [&](QDialog& dialog) {
                    typeInto(dialog, 1040, bpm);
                    typeInto(dialog, 1041, std::to_string(below(400)));
                    click(dialog, 1);
                    return dialog.result();
                });
            }
            break;
        }
    }

    ShellSession& s_;
    std::mt19937 random_;
};

// Edits, undoes all of them, saves, redoes all of them.
void checkRoundTrip(ShellSession& s, uint32_t seed)
{
    const std::string beforeText = songDescription(s);
    // Both forms are kept because they catch different losses: the text includes the timing
    // counter and every slot, while the bytes show what a user would find in the file.
    const std::string beforeBytes = savedBytes(s, "before.sm");
    EditRun(s, seed).edits(360);
    const int steps = s.shell->history().steps();
    // More than half of the edits must have become undo steps, or the run would have tested too
    // little.
    EXPECT_GT(steps, 180) << seed;
    const std::string editedText = songDescription(s);
    ASSERT_NE(editedText, beforeText);

    // This has to reach the very start. If the history had dropped its oldest steps, the loop
    // would end early and the comparisons below would fail.
    while (s.shell->history().canUndo())
        s.run(CommandId::Undo);
    EXPECT_EQ(songDescription(s), beforeText) << seed;
    EXPECT_EQ(savedBytes(s, "undone.sm"), beforeBytes) << seed;
    EXPECT_FALSE(s.services().modified());

    // The song was saved between undoing and redoing, and that must not empty the redo list, or
    // this loop would end at once.
    while (s.shell->history().canRedo())
        s.run(CommandId::Redo);
    EXPECT_EQ(s.shell->history().steps(), steps);
    EXPECT_EQ(songDescription(s), editedText) << seed;
}

}  // namespace

TEST(UndoExactness, AGeneratedSongComesBackByteForByte)
{
    ShellSession s;
    s.loadMusic(44100 * 40);
    s.beatsEvery(3000, 24000, 70);
    s.chart().insert(AddStopAt, 200000, 210000);
    s.chart().insert(AddStopAt, 500000, 530000);
    for (int i = 0; i < 60; ++i)
        s.chart().insert(AddArrowAt, i % 4, 8, i % 3, 0, 1.0 + i * 0.5);
    for (int slot = 0; slot < 4; ++slot) {
        s.run(slot == 0 ? CommandId::SingleEasy : slot == 1 ? CommandId::SingleMedium : slot == 2 ? CommandId::SingleHard : CommandId::SingleChallenge);
        s.chart().normalize();
    }
    s.run(CommandId::SingleEasy);
    s.song().title = "Generated";
    checkRoundTrip(s, 17);
}

TEST(UndoExactness, ASongReadFromAFileComesBackByteForByte)
{
    ShellSession s;
    s.writeMusic("song.wav", 44100 * 40);
    // Tempo changes, stops, a hold and a kept mine: the save writes the tempo as read while the
    // timing is untouched.
    const std::string song = s.writeSong("read.sm", "song.wav",
                                         "#DISPLAYBPM:120:180;\n"
                                         "#NOTES:\n     dance-single:\n     :\n     Medium:\n     5:\n     0,0,0,0,0:\n"
                                         "1000\n0100\n0010\n0001\n,\n2000\n3000\nM001\n0110\n,\n1001\n0000\n0000\n0000\n;\n");
    const std::string text = audiofixtures::readBytes(song);
    std::string changed = text;
    // The second tempo starts at beat 8, and the stop lasts a quarter of a second at beat 4.
    // Should either tag be missing from the text, find() gives npos and replace() throws, so the
    // test cannot go on with a plain song unnoticed.
    changed.replace(changed.find("#BPMS:0.000=120.000;"), 20, "#BPMS:0.000=120.000,8.000=150.500;");
    changed.replace(changed.find("#STOPS:;"), 8, "#STOPS:4.000=0.250;");
    ASSERT_TRUE(audiofixtures::writeBytes(song, changed));
    ASSERT_TRUE(s.shell->files().openPath(song));
    ASSERT_GE(s.chart().beats.size(), 2u);
    // The notes in the file are a Medium chart, so that slot is made current and the arrow edits
    // start on the arrows that were read.
    s.run(CommandId::SingleMedium);
    checkRoundTrip(s, 4242);
}
