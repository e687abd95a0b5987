// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The box the mouse drags to select, while it is being dragged.
class BeatChart;
class Renderer;

class SelectionBoxLayer {
public:
    SelectionBoxLayer(Renderer& renderer, const BeatChart& chart);
    bool draw();

private:
    Renderer& renderer_;
    const BeatChart& chart_;
};
