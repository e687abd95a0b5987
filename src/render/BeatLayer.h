// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The beat markers: a dotted line each, a band over the selected ones. Shown while the chart's
// beat layer is.
#include <cstdint>

// Zoomed far out, a line on every beat a row or two apart is a solid hatch that hides the
// waveform and the arrows. A beat's line is left out when it would come within this many rows
// of the last line drawn; a measure's (every fourth marker) only within this many rows of the
// last measure's, so the measures stay. A selected marker is always drawn.
constexpr int32_t MinMarkerLineGap = 4;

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
