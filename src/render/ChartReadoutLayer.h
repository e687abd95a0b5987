// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The current chart in words at the top left of the view: its difficulty, meter and
// description, and its counts of taps, jumps, holds, rolls and mines as they stand.
#include <string>
#include <vector>

class BeatChart;
class Renderer;
class SmFile;
class ViewLayout;

class ChartReadoutLayer {
public:
    ChartReadoutLayer(Renderer& renderer, const BeatChart& chart, const SmFile& songFile, const ViewLayout& layout);
    bool draw();
    // The lines drawn, top to bottom.
    std::vector<std::string> lines() const;

private:
    Renderer& renderer_;
    const BeatChart& chart_;
    const SmFile& songFile_;
    const ViewLayout& layout_;
};
