// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which arrows of a difficulty can reach the view, found by binary searches instead of a look at
// every arrow. The chart keeps the arrows by beat * 10 + column, so a later arrow may lie a little
// earlier in the song than one before it; the searches run on the latest position up to each
// arrow and the earliest from it on, which grow along the list whatever the order. Holds and rolls
// reach down from their heads, so the search is widened by the longest body of the chart.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "chart/ChartObject.h"
#include "render/ViewRows.h"

class ArrowReach {
public:
    // Learns the arrows' positions and the longest body, from the arrows' positions and their
    // ends' (empty when no arrow has an end).
    void learn(const std::vector<ChartObject>& arrows, const std::vector<double>& positions,
               const std::vector<double>& endPositions);

    struct Range {
        size_t first = 0;
        size_t last = 0;
    };
    // The arrows [first, last) of the list among which lie all that may draw anything on a view of
    // viewHeight rows or give the mouse a rectangle in it; every other arrow lies wholly off it.
    Range reaching(const viewrows::RowScale& scale, SamplePos now, int32_t viewHeight, int samplesPerRow) const;

private:
    // For each arrow the latest position of the arrows up to it, and the earliest of those from it
    // on (those with a place; -inf and +inf when there is none).
    std::vector<double> latestSoFar_;
    std::vector<double> earliestFrom_;
    // The longest distance in samples from a head to its body's end; a body whose end has no place
    // runs on past the view, so it reaches from any head above.
    double longestBody_ = 0;
    bool endless_ = false;
};
