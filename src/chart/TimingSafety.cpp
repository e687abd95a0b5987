// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/TimingSafety.h"

#include <algorithm>
#include <limits>

namespace {

// The allowed range of a step, narrowed one order at a time.
struct StepRange {
    int64_t low = std::numeric_limits<int64_t>::min();
    int64_t high = std::numeric_limits<int64_t>::max();

    // `x` must stay at least `gap` before `y`; an order already broken is not enforced, so an
    // odd song can still be edited.
    void keepBefore(int64_t x, bool xMoves, int64_t y, bool yMoves, int64_t gap)
    {
        if (xMoves == yMoves || y - x < gap)
            return;
        if (xMoves)
            high = std::min(high, y - x - gap);
        else
            low = std::max(low, gap - (y - x));
    }
};

}  // namespace

int64_t safeTimingStep(const std::vector<ChartObject>& beats, const std::vector<ChartObject>& stops,
                       SamplePos musicLength, int64_t samples, bool stopsMove)
{
    StepRange range;
    auto beatMoves = [&](size_t i) { return beats[i].selected; };
    auto stopMoves = [&](size_t i) { return stopsMove && stops[i].selected; };
    for (size_t i = 0; i < beats.size(); ++i) {
        const int64_t at = beats[i].samplePos;
        range.keepBefore(0, false, at, beatMoves(i), 0);
        range.keepBefore(at, beatMoves(i), musicLength, false, 0);
        if (i + 1 < beats.size())
            range.keepBefore(at, beatMoves(i), beats[i + 1].samplePos, beatMoves(i + 1), 1);
    }
    for (size_t i = 0; i + 1 < stops.size(); ++i)
        range.keepBefore(stops[i].samplePos, stopMoves(i), stops[i + 1].samplePos, stopMoves(i + 1),
                         i % 2 == 0 ? 1 : 0);
    for (size_t i = 0; i + 1 < stops.size(); i += 2) {
        const int64_t start = stops[i].samplePos;
        // The marker at or before the start, and the first one after it.
        const auto after = std::upper_bound(beats.begin(), beats.end(), start,
                                            [](int64_t s, const ChartObject& b) { return s < b.samplePos; });
        if (after != beats.begin()) {
            const size_t k = static_cast<size_t>(after - beats.begin()) - 1;
            range.keepBefore(beats[k].samplePos, beatMoves(k), start, stopMoves(i), 0);
        }
        if (after != beats.end()) {
            const size_t k = static_cast<size_t>(after - beats.begin());
            range.keepBefore(stops[i + 1].samplePos, stopMoves(i + 1), beats[k].samplePos, beatMoves(k), 1);
        }
    }
    if (range.low > range.high)
        return 0;
    return std::clamp(samples, std::min<int64_t>(range.low, 0), std::max<int64_t>(range.high, 0));
}

void keepStopsBeforeNextMarker(const std::vector<ChartObject>& beats, std::vector<ChartObject>& stops)
{
    for (size_t i = 0; i + 1 < stops.size(); i += 2) {
        const SamplePos start = stops[i].samplePos;
        const auto after = std::upper_bound(beats.begin(), beats.end(), start,
                                            [](SamplePos s, const ChartObject& b) { return s < b.samplePos; });
        if (after == beats.end())
            continue;
        SamplePos& end = stops[i + 1].samplePos;
        if (end >= after->samplePos)
            end = std::max(start, after->samplePos - 1);
    }
    // A stop left without length holds no time, and a song file cannot hold it.
    for (size_t i = 0; i + 1 < stops.size();) {
        if (stops[i + 1].samplePos <= stops[i].samplePos)
            stops.erase(stops.begin() + static_cast<std::ptrdiff_t>(i), stops.begin() + static_cast<std::ptrdiff_t>(i + 2));
        else
            i += 2;
    }
}
