// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The arrow stops: a crosshatch over each stop's span, a line at each end, bands over the
// selected ones. Shown while the chart's stop layer is.
#include <cstdint>

class BeatChart;
class MusicPlayer;
class Renderer;
class ZoomView;

class StopLayer {
public:
    StopLayer(Renderer& renderer, BeatChart& chart, const ZoomView& zoom, const MusicPlayer& music);
    bool draw();

private:
    Renderer& renderer_;
    BeatChart& chart_;
    const ZoomView& zoom_;
    const MusicPlayer& music_;
};
