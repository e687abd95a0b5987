// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/FramePainter.h"

#include "document/Workspace.h"

// Runs one frame by updating the music, sizing the renderer and letting each layer draw through
// the one shared renderer. The workspace is held by reference and must outlive the painter.
// Members are built in declaration order, so renderer_ has to stay declared ahead of the layers
// that receive it.
FramePainter::FramePainter(Workspace& workspace)
    : workspace_(workspace)
    , waveform_(renderer_, workspace.zoomView, workspace.musicPlayer)
    , guides_(renderer_, workspace.beatChart, workspace.zoomView, workspace.musicPlayer, workspace.viewLayout)
    , beats_(renderer_, workspace.beatChart, workspace.zoomView, workspace.musicPlayer)
    , stops_(renderer_, workspace.beatChart, workspace.zoomView, workspace.musicPlayer)
    , arrows_(renderer_, workspace.beatChart, workspace.zoomView, workspace.musicPlayer)
    , range_(renderer_, workspace.beatRange, workspace.beatChart, workspace.zoomView, workspace.musicPlayer)
    , chartReadout_(renderer_, workspace.beatChart, workspace.smFile, workspace.viewLayout)
    , positionBar_(renderer_, workspace.positionBar, workspace.musicPlayer)
    , selectionBox_(renderer_, workspace.beatChart)
{
}

int FramePainter::init() { return renderer_.init(); }

bool FramePainter::frameTick()
{
    workspace_.musicPlayer.update();
    const ViewLayout& layout = workspace_.viewLayout;
    // Must precede beginFrame: the renderer refuses to resize while a frame is open.
    renderer_.resize(layout.width(), layout.height(), layout.pixelRatio());
    // Set anew each frame, because endFrame zeroes the origin when it shows the frame rate.
    renderer_.setOriginX(layout.stageLeft());
    renderer_.beginFrame();
    renderer_.drawWallpaper(255);
    waveform_.draw();
    guides_.drawUnderMarkers();
    beats_.draw();
    stops_.draw();
    arrows_.draw();
    range_.draw();
    guides_.drawLabels();
    chartReadout_.draw();
    workspace_.musicPlayer.updateStatusTexts();
    positionBar_.draw();
    selectionBox_.draw();
    renderer_.endFrame();
    return true;
}
