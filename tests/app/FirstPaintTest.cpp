// SPDX-License-Identifier: GPL-3.0-or-later
// A file given on the command line opens only once the window has put its first frame on the
// screen, so the user sees the window while the music decodes.
#include <QApplication>
#include <QElapsedTimer>
#include <sndfile.h>

#include "ShellSession.h"
#include "app/EditView.h"
#include "app/MainWindow.h"

namespace {

constexpr int64_t MusicFrames = 44100;

// The shell as main builds it, before its event loop has run.
struct FreshShell {
    FreshShell()
    {
        workspace.windowServices.setScript(&script);
        EXPECT_TRUE(audiofixtures::writeSound(musicPath, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                              std::vector<int16_t>(MusicFrames * 2, 0)));
    }
    // Runs the event loop until the music is loaded or `limitMs` has passed.
    bool loadedWithin(int limitMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (workspace.musicPlayer.length() == 0 && clock.elapsed() < limitMs)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return workspace.musicPlayer.length() == MusicFrames;
    }

    bool application = (ensureApplication(), true);
    audiofixtures::TempDir dir;
    std::string musicPath = dir.file("start.wav");
    ScriptedAnswers script;
    Workspace workspace;
    Shell shell{workspace, QString::fromStdString(dir.file("settings.conf"))};
};

}  // namespace

TEST(FirstPaint, TheStartFileOpensAfterTheFirstFrameIsShown)
{
    FreshShell session;
    ASSERT_TRUE(session.shell.startUp());
    int framesBeforeLoad = 0;
    QObject::connect(session.shell.mainWindow()->editView(), &EditView::framePresented, [&] {
        if (session.workspace.musicPlayer.length() == 0)
            ++framesBeforeLoad;
    });
    session.shell.openAfterFirstPaint(session.musicPath);
    ASSERT_TRUE(session.loadedWithin(5000));
    EXPECT_GE(framesBeforeLoad, 1);
    EXPECT_EQ(session.workspace.musicPlayer.musicPath, session.musicPath);
}

TEST(FirstPaint, AWindowThatIsNeverShownStillOpensTheStartFile)
{
    FreshShell session;
    ASSERT_TRUE(session.shell.startUp());
    session.shell.mainWindow()->hide();
    session.shell.openAfterFirstPaint(session.musicPath);
    EXPECT_TRUE(session.loadedWithin(5000));
}
