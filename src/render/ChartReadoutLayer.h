// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The current chart in words at the top left of the view: its difficulty, meter and
// description, and its counts of taps, jumps, holds, rolls and mines as they stand.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/ChartObject.h"
#include "chart/NoteCounts.h"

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
    // The current chart's counts, counted again only when its arrows may have changed.
    const NoteCounts& counts() const;

    Renderer& renderer_;
    const BeatChart& chart_;
    const SmFile& songFile_;
    const ViewLayout& layout_;
    struct CountsKey {
        uint64_t arrowChanges = 0;
        const ChartObject* arrows = nullptr;
        size_t count = 0;
        bool operator==(const CountsKey&) const = default;
    };
    mutable CountsKey countsKey_;
    mutable bool counted_ = false;
    mutable NoteCounts counts_;
};
