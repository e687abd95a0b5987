// SPDX-License-Identifier: GPL-3.0-or-later
// Idle ticks draw frames only while something changes: nothing is drawn while the editor stands
// still, one frame follows a command or input, and frames run while the music plays.
#include <QApplication>
#include <QElapsedTimer>

#include "ShellSession.h"
#include "app/EditView.h"
#include "app/MainWindow.h"

namespace {

// Frames put on the screen while the event loop runs for `ms` milliseconds.
int framesWithin(ShellSession& session, int ms)
{
    int frames = 0;
    const QMetaObject::Connection counting = QObject::connect(
        session.shell->mainWindow()->editView(), &EditView::framePresented, [&frames] { ++frames; });
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(counting);
    return frames;
}

}  // namespace

TEST(IdleFrames, NoneWhileNothingChangesOneAfterACommandAndAllWhilePlaying)
{
    ShellSession session;
    session.loadMusic(441000);
    framesWithin(session, 100);  // what start-up and the load asked for
    EXPECT_EQ(framesWithin(session, 200), 0);

    session.run(CommandId::ZoomIn);
    const int afterCommand = framesWithin(session, 200);
    EXPECT_GE(afterCommand, 1);
    EXPECT_LE(afterCommand, 2);

    emit session.shell->mainWindow()->editView()->mouseMoved(300, 200);
    EXPECT_GE(framesWithin(session, 100), 1);

    // Playing: a frame every tick or so (the ticks follow the display, about 60 a second).
    session.run(CommandId::PlayPause);
    EXPECT_GE(framesWithin(session, 300), 5);
    session.run(CommandId::PlayPause);
    framesWithin(session, 100);
    EXPECT_EQ(framesWithin(session, 200), 0);
}

TEST(IdleFrames, TheFrameRateShownKeepsFramesComing)
{
    ShellSession session;
    session.run(CommandId::ShowFramerate);
    EXPECT_GE(framesWithin(session, 300), 5);
}
