// SPDX-License-Identifier: GPL-3.0-or-later
// The fine zoom as a user reaches it: the keypad's + and -, Ctrl with the wheel, the status bar's
// zoom part, and the zoom kept over a restart.
#include <gtest/gtest.h>

#include "app/InputRouting.h"
#include "app/ShellSession.h"
#include "app/ViewChoices.h"
#include "document/StatusBar.h"
#include "render/FramePainter.h"
#include "support/AudioFixtures.h"

TEST(FineZoom, KeypadAndCtrlWheelStepAndTheStatusBarShowsTheZoom)
{
    ShellSession session;
    session.loadMusic(44100 * 60);
    ZoomView& zoom = session.workspace->zoomView;
    ASSERT_EQ(zoom.samplesPerPixel(), 512);
    session.shell->painter().frameTick();
    EXPECT_EQ(session.services().statusText(StatusBar::ZoomPart), "Zoom 1:512");

    session.pressKey(Qt::Key_Plus, Qt::KeypadModifier);
    session.pressKey(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(zoom.samplesPerPixel(), 323);
    session.pressKey(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(zoom.samplesPerPixel(), 406);
    session.shell->painter().frameTick();
    EXPECT_EQ(session.services().statusText(StatusBar::ZoomPart), "Zoom 1:406");

    // Two notches away from the user: two steps closer; toward: farther. The cursor stays.
    const SamplePos before = session.music().position();
    routeWheel(*session.workspace, 240, Qt::ControlModifier, Qt::NoButton);
    EXPECT_EQ(zoom.samplesPerPixel(), 256);
    routeWheel(*session.workspace, -120, Qt::ControlModifier, Qt::NoButton);
    EXPECT_EQ(zoom.samplesPerPixel(), 323);
    EXPECT_EQ(session.music().position(), before);
    // Plus and Minus still go to the levels.
    session.run(CommandId::ZoomOut);
    EXPECT_EQ(zoom.samplesPerPixel(), 512);
}

TEST(FineZoom, AFineZoomComesBackAfterARestartAndALevelLeavesNoStep)
{
    audiofixtures::TempDir home;
    const std::string path = home.file("Varnock Studio.conf");
    {
        ShellSession session(path);
        session.run(CommandId::ZoomInStep);
        session.run(CommandId::ZoomInStep);
        session.run(CommandId::Exit);
    }
    {
        ShellSession session(path);
        EXPECT_EQ(session.workspace->zoomView.samplesPerPixel(), 323);
        EXPECT_EQ(session.workspace->zoomView.zoomLevel, 4);  // the nearest level, for older versions
        session.run(CommandId::InFull);
        session.run(CommandId::Exit);
    }
    ShellSession session(path);
    EXPECT_EQ(session.workspace->zoomView.samplesPerPixel(), 1);
    EXPECT_EQ(currentViewChoices(*session.workspace, session.renderer()).zoomStep, -1);
}
