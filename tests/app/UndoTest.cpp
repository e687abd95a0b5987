// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of every edit of the song, as one step per user action, with the title's mark
// of unsaved work following the history.
#include <QAction>
#include <QDialog>

#include "ShellSession.h"
#include "SongDescription.h"
#include "app/EditView.h"
#include "app/MainWindow.h"

namespace {

// Half a second: 60 / 120 x 44100 samples. Marker i sits at i x 22050 and carries beat number i +
// 1.
constexpr SamplePos Step = 22050; // 120 BPM

// Thirty seconds of music, forty markers at 120 BPM, a stop, two arrows and a 4th snap; nothing
// counted as an edit.
void layOutSong(ShellSession& s)
{
    s.loadMusic(44100 * 30);
    s.beatsEvery(0, Step, 40);
    s.chart().insert(AddStopAt, 3 * Step + 100, 3 * Step + 5000);
    s.chart().insert(AddArrowAt, 0, 4, 0, 0, 2.0);
    s.chart().insert(AddArrowAt, 2, 4, 0, 0, 3.0);
    s.chart().normalize();
    s.run(CommandId::Snap4th);
    s.music().seek(static_cast<uint32_t>(2 * Step));
    s.shell->painter().frameTick();
}

// A left-button drag through the shell's mouse path, from the centre of an item by dy pixels.
void drag(ShellSession& s, const ChartObject& item, int dy)
{
    EditView* view = s.shell->mainWindow()->editView();
    // The centre is worked out once, before the first event, because item refers to a live chart
    // object whose rectangle the drag itself may shift.
    const int x = (item.left + item.right) / 2;
    const int y = (item.top + item.bottom) / 2;
    // The press and release signals carry no coordinates, so this move has to come first to put
    // the pointer on the item.
    emit view->mouseMoved(x, y);
    emit view->mousePressed(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton);
    // Four moves make up one drag, and integer division truncates towards zero: 9 gives offsets 2,
    // 4, 6, 9 and -7 gives -1, -3, -5, -7. The last one is exactly dy. With dy 0 there are no
    // moves, which leaves a plain click.
    for (int i = 1; dy != 0 && i <= 4; ++i)
        emit view->mouseMoved(x, y + dy * i / 4);
    emit view->mouseReleased(Qt::LeftButton);
}

// Finds the first marker from index from onwards that lies wholly between rows 10 and 500, so that
// a drag can reach it. The result refers into beats and holds only until that vector changes;
// beats must not be empty.
const ChartObject& visibleBeat(ShellSession& s, size_t from)
{
    for (size_t i = from; i < s.chart().beats.size(); ++i)
        if (s.chart().beats[i].top > 10 && s.chart().beats[i].bottom < 500)
            return s.chart().beats[i];
    // Records the failure without leaving the function, so a valid reference must still be
    // returned.
    ADD_FAILURE() << "no marker on the screen";
    return s.chart().beats.front();
}

// One user action and the name its step must carry. The name is checked behind both "Undo " and
// "Redo " and also labels failures.
struct UndoCase {
    const char* step; // the undo step's name
    std::function<void(ShellSession&)> act;
};

}  // namespace

TEST(Undo, EachEditIsOneStepThatUndoesAndRedoesExactly)
{
    const UndoCase cases[] = {
        {"Mark Beat", [](ShellSession& s) { s.music().seek(30000); s.run(CommandId::MarkBeatHere); }},
        {"Mark Beat", [](ShellSession& s) {
             // 30000 falls between the markers at 22050 and 44100, so a new marker appears. The
             // middle button must give the same step name as the command above.
             s.music().seek(30000);
             emit s.shell->mainWindow()->editView()->mousePressed(Qt::MiddleButton, Qt::NoModifier, Qt::MiddleButton);
         }},
        {"Mark Next Beat", [](ShellSession& s) { s.run(CommandId::MarkNextBeat); }},
        {"Delete", [](ShellSession& s) { s.chart().beats[3].selected = true; s.run(CommandId::Delete); }},
        {"Delete", [](ShellSession& s) { s.chart().arrows[0][1].selected = true; s.run(CommandId::Delete); }},
        {"Delete", [](ShellSession& s) { s.chart().stops[0].selected = true; s.run(CommandId::Delete); }},
        {"Insert Arrow Stop", [](ShellSession& s) { s.run(CommandId::ArrowStop); }},
        {"Insert Arrow", [](ShellSession& s) { s.music().seek(5 * Step); s.run(CommandId::RightArrow); }},
        {"Move Beat Markers", [](ShellSession& s) { drag(s, visibleBeat(s, 1), 12); }},
        {"Move Arrow Stop", [](ShellSession& s) { drag(s, s.chart().stops[1], 9); }},
        {"Drag Arrows", [](ShellSession& s) { drag(s, s.chart().arrows[0][0], -7); }},
        {"Autofill Beats", [](ShellSession& s) {
             // The callback plays the user inside the open dialog. What it types has to change the
             // song, since the loop below insists on a different description after each action.
             s.runWithDialog(CommandId::AutofillBeats, [](QDialog& dialog) {
                 typeInto(dialog, 1040, "133");
                 typeInto(dialog, 1041, "25");
                 click(dialog, 1);
                 return dialog.result();
             });
         }},
        {"Nudge Markers", [](ShellSession& s) { s.run(CommandId::NudgeLater1ms); }},
        {"Nudge Markers", [](ShellSession& s) { s.run(CommandId::NudgeLater10ms); }},
        {"Song Properties", [](ShellSession& s) {
             s.runWithDialog(CommandId::Properties, [](QDialog& dialog) {
                 typeInto(dialog, 1013, "Another Title");
                 click(dialog, 1);
                 return 1;
             });
         }},
    };
    // Each case gets its own session, otherwise the step count and the unmodified state would
    // depend on the cases before it.
    for (const UndoCase& c : cases) {
        ShellSession s;
        layOutSong(s);
        QAction* undo = s.action(CommandId::Undo);
        QAction* redo = s.action(CommandId::Redo);
        const std::string before = songDescription(s);
        c.act(s);
        const std::string after = songDescription(s);
        // An action that changed nothing would let the comparisons after undo pass without proving
        // anything, so the test stops here instead of going on.
        ASSERT_NE(after, before) << c.step;
        EXPECT_EQ(s.shell->history().steps(), 1) << c.step;
        EXPECT_EQ(undo->text().toStdString(), std::string("Undo ") + c.step);
        EXPECT_TRUE(undo->isEnabled()) << c.step;
        EXPECT_FALSE(redo->isEnabled()) << c.step;
        EXPECT_TRUE(s.services().modified()) << c.step;
        EXPECT_TRUE(s.shell->mainWindow()->isWindowModified()) << c.step;

        // Undo is reached by its key here and by its command further down, so both routes are
        // covered.
        s.pressKey(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(songDescription(s), before) << c.step;
        // Nothing was saved, yet the mark goes: taking back the only edit returns the song to its
        // unmodified starting state.
        EXPECT_FALSE(s.services().modified()) << c.step;
        EXPECT_FALSE(s.shell->mainWindow()->isWindowModified()) << c.step;
        EXPECT_FALSE(undo->isEnabled()) << c.step;
        EXPECT_EQ(undo->text().toStdString(), "Undo");
        EXPECT_EQ(redo->text().toStdString(), std::string("Redo ") + c.step);

        s.pressKey(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(songDescription(s), after) << c.step;
        EXPECT_TRUE(s.services().modified()) << c.step;
        s.pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); // nothing left to redo
        EXPECT_EQ(songDescription(s), after) << c.step;
        s.run(CommandId::Undo);
        EXPECT_EQ(songDescription(s), before) << c.step;
        // The same keys did nothing above, when there was no step to redo; now they must bring the
        // edit back.
        s.pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(songDescription(s), after) << c.step;
    }
}

TEST(Undo, ClicksViewChoicesAndRefusalsAreNoSteps)
{
    ShellSession s;
    layOutSong(s);
    drag(s, visibleBeat(s, 1), 0); // a click that selects
    s.run(CommandId::SelectAll);
    s.run(CommandId::ShowWaveform);
    s.run(CommandId::SingleHard);
    s.run(CommandId::NoSnap);
    s.run(CommandId::LeftArrow); // refused: no snap
    EXPECT_EQ(s.shell->history().steps(), 0);
    EXPECT_FALSE(s.services().modified());
}

TEST(Undo, SelectAllDeleteThenUndoGivesTheWholeSongBack)
{
    ShellSession s;
    layOutSong(s);
    s.run(CommandId::ShowArrowStops);
    // This goes into slot 1 while slot 0 is shown. It is inserted directly, before the description
    // is taken, so it is part of the state that undo must restore.
    s.chart().insert(AddArrowAt, 3, 4, 1, 0, 2.0); // another difficulty
    const std::string before = songDescription(s);

    // Ctrl+A takes the arrows of the difficulty shown, and nothing of the timing.
    s.pressKey(Qt::Key_A, Qt::ControlModifier);
    s.pressKey(Qt::Key_Delete);
    EXPECT_TRUE(s.chart().arrows[0].empty());
    EXPECT_EQ(s.chart().arrows[1].size(), 1u);
    EXPECT_EQ(s.chart().beats.size(), 40u);
    // A stop is stored as two records, its start and its end, hence 2 for the single stop laid
    // out.
    EXPECT_EQ(s.chart().stops.size(), 2u);
    s.pressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(songDescription(s), before);

    // Every marker: asked first; No keeps them, Yes deletes the timing, Undo gives it back.
    s.pressKey(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    s.script.yesNo = {false};
    s.pressKey(Qt::Key_Delete);
    // One question in total, so deleting the arrows earlier asked nothing.
    EXPECT_EQ(s.services().questions().size(), 1u);
    EXPECT_EQ(s.chart().beats.size(), 40u);
    // The markers are not selected again, so the selection must have survived the No.
    s.script.yesNo = {true};
    s.pressKey(Qt::Key_Delete);
    ASSERT_TRUE(s.chart().beats.empty());
    EXPECT_TRUE(s.chart().stops.empty());
    s.pressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(songDescription(s), before);
    EXPECT_FALSE(s.services().modified());
    // Restored items are visible to the mouse and the selection again.
    for (const ChartObject& b : s.chart().beats)
        EXPECT_TRUE(b.visible);
    const std::string path = s.dir.file("after.sm");
    EXPECT_NE(s.workspace->smFile.write(path, s.music().musicPath).result, SaveResult::Failed);
}

TEST(Undo, TheQuestionOnCloseFollowsTheSavedStateAndOpenForgetsTheHistory)
{
    ShellSession s;
    const std::string music = s.writeMusic("song.wav", 44100 * 10);
    const std::string song = s.writeSong("song.sm", "song.wav");
    ASSERT_TRUE(s.shell->files().openPath(song));
    s.music().seek(50000);
    s.run(CommandId::MarkBeatHere);
    EXPECT_TRUE(s.services().modified());
    // Saved: the mark goes; undoing past the save brings it back, redoing clears it again.
    s.run(CommandId::Save);
    EXPECT_FALSE(s.services().modified());
    s.run(CommandId::Undo);
    EXPECT_TRUE(s.services().modified());
    EXPECT_TRUE(s.shell->files().hasUnsavedWork());
    s.run(CommandId::Redo);
    EXPECT_FALSE(s.shell->files().hasUnsavedWork());

    // Every change undone: Close asks nothing (an unanswered question would cancel).
    s.music().seek(70000);
    // The undo that follows returns to the saved state, which is one step into the history and not
    // its beginning.
    s.run(CommandId::MarkBeatHere);
    s.run(CommandId::Undo);
    s.services().clearMessages();
    EXPECT_TRUE(s.shell->files().close());

    ASSERT_TRUE(s.shell->files().openPath(song));
    // The file now holds the saved marker, but the step that made it must not outlast the
    // reopening.
    EXPECT_EQ(s.shell->history().steps(), 0);
    EXPECT_FALSE(s.action(CommandId::Undo)->isEnabled());
    EXPECT_FALSE(s.services().modified());
}

TEST(Undo, UndoWaitsWhileADragIsHeld)
{
    ShellSession s;
    layOutSong(s);
    s.music().seek(30000);
    s.run(CommandId::MarkBeatHere);
    EditView* view = s.shell->mainWindow()->editView();
    // Looked up after the new marker is in, because an insertion can move the elements of beats
    // and leave an older reference dangling.
    const ChartObject& marker = visibleBeat(s, 1);
    emit view->mouseMoved((marker.left + marker.right) / 2, (marker.top + marker.bottom) / 2);
    emit view->mousePressed(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton);
    emit view->mouseMoved(marker.left + 5, marker.top + 20);
    s.run(CommandId::Undo);
    emit view->mouseReleased(Qt::LeftButton);
    // Mark Beat and the finished drag. Had the undo run while the button was down, Mark Beat would
    // be gone and only one step would remain.
    EXPECT_EQ(s.shell->history().steps(), 2);
    EXPECT_EQ(s.action(CommandId::Undo)->text().toStdString(), "Undo Move Beat Markers");
}
