// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/StopSelection.h"

#include <algorithm>

#include "chart/BeatChart.h"

// Finds the single selected stop and measures the moving time of the beat around a stop, both
// reading the stops as consecutive start/end pairs, so stop 3 sits at entries 6 and 7.
std::optional<size_t> selectedStop(const BeatChart& chart)
{
    std::optional<size_t> found;
    for (size_t i = 0; i + 1 < chart.stops.size(); i += 2) {
        if (!chart.stops[i].selected && !chart.stops[i + 1].selected)
            continue;
        if (found)
            return std::nullopt;
        found = i / 2;
    }
    return found;
}

double beatSamplesAtStop(const BeatChart& chart, size_t stop)
{
    const size_t start = 2 * stop;
    if (start + 1 >= chart.stops.size())
        return 0;
    const SamplePos at = chart.stops[start].samplePos;
    const auto& beats = chart.beats;
    // The first marker strictly after the stop: a stop exactly on a marker belongs to the interval
    // that marker opens. The search needs markers in time order.
    const auto next = std::upper_bound(beats.begin(), beats.end(), at,
                                       [](SamplePos pos, const ChartObject& beat) { return pos < beat.samplePos; });
    if (next == beats.begin() || next == beats.end())
        return 0;
    const SamplePos from = (next - 1)->samplePos, to = next->samplePos;
    double moving = static_cast<double>(to - from);
    // Markers at 1000 and 2000 with a stop from 1200 to 1500 leave 700.
    for (size_t i = 0; i + 1 < chart.stops.size(); i += 2)
        if (chart.stops[i].samplePos >= from && chart.stops[i].samplePos < to)
            moving -= static_cast<double>(chart.stops[i + 1].samplePos - chart.stops[i].samplePos);
    return std::max(moving, 0.0);
}
