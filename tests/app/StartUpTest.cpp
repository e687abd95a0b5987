// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as the user first sees it, and the two ways the program ends.
#include <QApplication>
#include <QTimer>

#include "ShellSession.h"
#include "app/MainWindow.h"

TEST(StartUp, ShowsTheTitleTheVersionAndTheStartMarks)
{
    ShellSession session;
    WindowServices& services = session.services();
    EXPECT_EQ(services.title(), "Varnock Studio");
    // "[*]" is where Qt shows the mark of unsaved work; there is none yet.
    EXPECT_EQ(session.shell->mainWindow()->windowTitle().toStdString(), "Varnock Studio[*]");
    EXPECT_FALSE(session.shell->mainWindow()->isWindowModified());
    EXPECT_EQ(services.statusText(0), VARNOCK_VERSION_TEXT);
    EXPECT_TRUE(session.shell->mainWindow()->isVisible());

    // From each group of alternatives just one item is expected on: one of three time formats, no
    // snap against the eight snap sizes, and one of four difficulties. The other choices of each
    // group are listed as unmarked below.
    const CommandId marked[] = {CommandId::TimeNormal, CommandId::NoSnap, CommandId::Music, CommandId::SingleEasy};
    const CommandId unmarked[] = {CommandId::TimeSamples, CommandId::TimeBeats, CommandId::ShowWaveform, CommandId::ShowBeats, CommandId::ShowArrows, CommandId::ShowArrowStops, CommandId::ShowFramerate, CommandId::SingleMedium, CommandId::SingleHard, CommandId::SingleChallenge,
                                  CommandId::Snap4th, CommandId::Snap8th, CommandId::Snap12th, CommandId::Snap16th, CommandId::Snap24th, CommandId::Snap32nd, CommandId::Snap48th, CommandId::Snap64th};
    for (CommandId id : marked) {
        // The window services' record and the Qt action are both checked, so the two cannot drift
        // apart unnoticed.
        EXPECT_TRUE(services.menuCheck(commandNumber(id))) << id;
        EXPECT_TRUE(session.action(id)->isChecked()) << id;
    }
    for (CommandId id : unmarked)
        EXPECT_FALSE(services.menuCheck(commandNumber(id))) << id;

    EXPECT_TRUE(services.timerRunning(60));
    // The tick is called by hand because this test body never enters the event loop. The snap text
    // is read only after it.
    session.shell->painter().frameTick();
    EXPECT_EQ(services.statusText(1), "No Snap");
}

TEST(StartUp, ExitEndsTheLoopWithStatusZeroAndStopsTheViewTimer)
{
    ShellSession session;
    // With a zero delay the command runs once exec() is processing events. Qt ignores a quit asked
    // for before the loop has started, so running Exit directly here would leave exec() waiting.
    QTimer::singleShot(0, session.shell.get(), [&] { session.run(CommandId::Exit); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(session.services().timerRunning(60));
}

TEST(StartUp, ClosingTheWindowStopsTheMusicAndEndsWithStatusZero)
{
    ShellSession session;
    session.loadMusic(441000);
    // At 44100 frames a second the music lasts ten seconds, so it has not run out by itself when
    // the close arrives, and Stopped below is the work of the close.
    session.music().play();
    QTimer::singleShot(0, session.shell.get(), [&] { session.shell->mainWindow()->close(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(session.music().playState(), PlayState::Stopped);
    EXPECT_FALSE(session.services().timerRunning(60));
}

TEST(StartUp, ClosingWithUnsavedWorkCanBeCancelled)
{
    ShellSession session;
    session.loadMusic(441000);
    session.run(CommandId::MarkBeatHere);
    // The answer has to be queued before close(), which asks its question and returns only when
    // that is settled.
    session.script.saveChanges.push_back(SaveChangesAnswer::Cancel);
    EXPECT_FALSE(session.shell->mainWindow()->close());
    EXPECT_TRUE(session.shell->mainWindow()->isVisible());
    // A cancelled close must leave the session running, so the timer may not be stopped before the
    // answer is known.
    EXPECT_TRUE(session.services().timerRunning(60));
}
