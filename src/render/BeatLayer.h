// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The beat markers: a dotted line each, a band over the selected ones. Shown while the chart's
// beat layer is.
#include <cstdint>

class BeatChart;
class MusicPlayer;
class Renderer;
class ZoomView;

class BeatLayer {
public:
    BeatLayer(Renderer& renderer, BeatChart& chart, const ZoomView& zoom, const MusicPlayer& music);
    bool draw();

private:
    Renderer& renderer_;
    BeatChart& chart_;
    const ZoomView& zoom_;
    const MusicPlayer& music_;
};
