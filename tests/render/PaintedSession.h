// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A workspace session with the edit view's frame painter, its renderer started as the shell
// starts it. The renderer needs a GUI application; one lives for the whole test binary.
#include <QGuiApplication>
#include <QImage>
#include <functional>

#include "render/FramePainter.h"
#include "support/WorkspaceSession.h"

inline void ensureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "varnock-tests";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

struct PaintedSession : WorkspaceSession {
    explicit PaintedSession(int64_t musicFrames = -1, std::vector<int16_t> samples = {})
        : WorkspaceSession(musicFrames, std::move(samples))
        , painter((ensureGuiApplication(), *workspace))
    {
        EXPECT_EQ(painter.init(), 0);
        painter.renderer().setShowFramerate(false);
    }
    Renderer& renderer() { return painter.renderer(); }
    // One whole frame, as the view draws it; a copy of the finished image.
    QImage frame()
    {
        painter.frameTick();
        return renderer().image().copy();
    }

    FramePainter painter;
};
