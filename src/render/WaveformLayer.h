// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two channel panels of the waveform, one row of peaks per screen row around the position,
// and the cursor lines across both. Shown while the zoom view's waveform switch is on.
#include <vector>

#include "render/Renderer.h"

class MusicPlayer;
class ZoomView;

class WaveformLayer {
public:
    WaveformLayer(Renderer& renderer, const ZoomView& zoom, const MusicPlayer& music);
    void draw();

private:
    Renderer& renderer_;
    const ZoomView& zoom_;
    const MusicPlayer& music_;
    std::vector<Renderer::RowSpan> spans_;  // kept from frame to frame, so no frame allocates
};
