// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chosen beat range, as a band across the chart from its first beat to its last.
struct BeatRange;
class BeatChart;
class MusicPlayer;
class Renderer;
class ZoomView;

class RangeLayer {
public:
    RangeLayer(Renderer& renderer, const BeatRange& range, const BeatChart& chart, const ZoomView& zoom,
               const MusicPlayer& music);
    bool draw();

private:
    Renderer& renderer_;
    const BeatRange& range_;
    const BeatChart& chart_;
    const ZoomView& zoom_;
    const MusicPlayer& music_;
};
