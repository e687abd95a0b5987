// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The edit view's frame: the renderer and one object per layer, drawn back to front over the
// workspace's chart, music and view state.
#include "render/ArrowLayer.h"
#include "render/BeatLayer.h"
#include "render/ChartGuideLayer.h"
#include "render/ChartReadoutLayer.h"
#include "render/PositionBarLayer.h"
#include "render/RangeLayer.h"
#include "render/Renderer.h"
#include "render/SelectionBoxLayer.h"
#include "render/StopLayer.h"
#include "render/WaveformLayer.h"

struct Workspace;

class FramePainter {
public:
    explicit FramePainter(Workspace& workspace);
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;

    // Creates the renderer's device; negative on failure, with the reason in renderer().initError().
    int init();
    // One frame, back to front: the music's clock, the wallpaper, the waveform, the snap grid and
    // measure bands, the beat, stop and arrow layers, the chosen beat range, the guides' labels,
    // the chart read-out, the status texts, the position bar and the selection box. The renderer
    // takes the layout's size first, and the layers draw in the stage's coordinates.
    bool frameTick();

    Renderer& renderer() { return renderer_; }
    const Renderer& renderer() const { return renderer_; }

private:
    Workspace& workspace_;
    Renderer renderer_;
    WaveformLayer waveform_;
    ChartGuideLayer guides_;
    BeatLayer beats_;
    StopLayer stops_;
    ArrowLayer arrows_;
    RangeLayer range_;
    ChartReadoutLayer chartReadout_;
    PositionBarLayer positionBar_;
    SelectionBoxLayer selectionBox_;
};
