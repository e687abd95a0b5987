#include "songfile/SmTiming.h"

#include <algorithm>

#include "base/Numbers.h"

namespace {

int64_t overlap(int64_t a0, int64_t a1, int64_t b0, int64_t b1)
{
    return std::max<int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

double tempoOf(int64_t samples) { return 60.0 / (static_cast<double>(samples) / SamplesPerSecond); }

}  // namespace

WrittenTiming timingFromMarkers(const std::vector<SamplePos>& markerList, const std::vector<StopSpan>& stops)
{
    WrittenTiming timing;
    // Equal neighbours are one marker.
    std::vector<int64_t> markers;
    for (SamplePos p : markerList)
        if (markers.empty() || markers.back() != p)
            markers.push_back(p);
    if (markers.size() < 2)
        return timing;
    const size_t intervals = markers.size() - 1;

    std::vector<int64_t> moving(intervals);
    for (size_t j = 0; j < intervals; ++j) {
        const int64_t from = markers[j];
        const int64_t to = markers[j + 1];
        if (to <= from)
            return timing; // markers out of order: no tempo can give them back
        int64_t stopped = 0;
        for (const StopSpan& stop : stops)
            stopped += overlap(from, to, stop.start, stop.end);
        moving[j] = to - from - stopped;
        if (moving[j] <= 0) {
            // Stops cover the whole interval: its tempo falls back to the whole length.
            moving[j] = to - from;
            timing.exact = false;
        }
    }

    const int64_t d = moving[0];
    const int64_t p0 = markers[0];
    int64_t i = p0 > 0 ? (p0 + d - 1) / d : 0;
    i = (i + 3) / 4 * 4;
    const int64_t q = p0 - i * d;
    timing.firstMarkerBeat = i;
    timing.offsetLine = "#OFFSET:" + formatFixed3(-(static_cast<double>(q) / SamplesPerSecond)) + ";";

    std::string bpms = "#BPMS:0.000=" + formatGeneral6(tempoOf(d));
    if (intervals == 1) {
        bpms += ";";
    } else {
        bpms += ",";
        for (size_t j = 0; j < intervals; ++j) {
            bpms += formatFixed3(static_cast<double>(i + static_cast<int64_t>(j))) + "=" + formatGeneral6(tempoOf(moving[j]));
            bpms += j + 1 < intervals ? "," : ";";
        }
    }
    timing.bpmsLine = bpms;

    std::string stopItems;
    for (const StopSpan& stop : stops) {
        const int64_t start = stop.start;
        const int64_t length = static_cast<int64_t>(stop.end) - start;
        if (length <= 0)
            continue;
        const auto after = std::upper_bound(markers.begin(), markers.end(), start);
        if (after == markers.begin()) {
            timing.exact = false; // before the first marker: no beat to stand at
            continue;
        }
        const size_t j = static_cast<size_t>(after - markers.begin()) - 1;
        double beat = static_cast<double>(i + static_cast<int64_t>(j));
        if (j < intervals) {
            int64_t stoppedBefore = 0;
            for (const StopSpan& other : stops)
                stoppedBefore += overlap(markers[j], start, other.start, other.end);
            beat += static_cast<double>(start - markers[j] - stoppedBefore) / static_cast<double>(moving[j]);
            if (stop.end > markers[j + 1])
                timing.exact = false; // reaches past the next marker
        } else if (length > 0) {
            timing.exact = false;
        }
        if (!stopItems.empty())
            stopItems += ",";
        stopItems += formatFixed3(beat) + "=" + formatFixed3(static_cast<double>(length) / SamplesPerSecond);
    }
    if (!stopItems.empty())
        timing.stopsLine = "#STOPS:" + stopItems + ";";
    timing.ok = true;
    return timing;
}
