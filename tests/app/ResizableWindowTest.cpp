// SPDX-License-Identifier: GPL-3.0-or-later
// The window at other sizes: the view follows it, the mouse reaches what is drawn where the
// layout puts it, and the size and place come back after a restart.
#include <QApplication>
#include <QMouseEvent>

#include "ShellSession.h"
#include "app/EditView.h"
#include "app/MainWindow.h"

namespace {

void sendMouse(EditView* view, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

}  // namespace

TEST(ResizableWindow, TheViewFollowsTheWindowAndTheMouseGrabsAMarkerWhereItIsDrawn)
{
    ShellSession session;
    MainWindow* window = session.shell->mainWindow();
    EditView* view = window->editView();
    EXPECT_EQ(view->size(), QSize(794, 524));
    // Never smaller than the base view.
    window->resize(300, 200);
    QApplication::processEvents();
    EXPECT_GE(view->width(), 794);
    EXPECT_GE(view->height(), 524);

    window->resize(1920, 1080);
    QApplication::processEvents();
    const ViewLayout& layout = session.workspace->viewLayout;
    EXPECT_EQ(layout.width(), view->width());
    EXPECT_EQ(layout.height(), view->height());
    session.renderer().setShowFramerate(false);
    view->repaint();
    EXPECT_EQ(session.renderer().image().size(), view->size());

    // A marker four seconds after the cursor, drawn at row cursorRow + trunc(176400 / 512), below
    // the base view's last row; pressed at its view position it is grabbed and selected.
    session.loadMusic(44100 * 10);
    session.beatsAt({0, 441000 - 44100 * 2});
    session.workspace->musicPlayer.seek(441000 - 44100 * 6);
    view->repaint();
    const ChartObject& marker = session.chart().beats[1];
    const int row = session.workspace->zoomView.cursorRow + 176400 / 512;
    ASSERT_GT(row, 524);
    ASSERT_EQ(marker.top + 3, row);
    const QPoint at(layout.stageLeft() + 400, row);
    sendMouse(view, QEvent::MouseMove, at, Qt::NoButton);
    sendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
    EXPECT_EQ(session.chart().grabbedKind, static_cast<int32_t>(ObjectKind::Beat));
    sendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    EXPECT_TRUE(session.chart().beats[1].selected);
}

TEST(ResizableWindow, SizeAndMaximisedStateComeBackAfterARestart)
{
    audiofixtures::TempDir home;
    const std::string path = home.file("Varnock Studio.conf");
    {
        ShellSession session(path);
        session.shell->mainWindow()->resize(1280, 900);
        QApplication::processEvents();
        session.run(CommandId::Exit);
    }
    {
        ShellSession session(path);
        EXPECT_EQ(session.shell->mainWindow()->size(), QSize(1280, 900));
        session.shell->mainWindow()->showMaximized();
        QApplication::processEvents();
        session.run(CommandId::Exit);
    }
    ShellSession session(path);
    EXPECT_TRUE(session.shell->mainWindow()->isMaximized());
}
