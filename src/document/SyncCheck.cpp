// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/SyncCheck.h"

#include <algorithm>
#include <cmath>

namespace {

// Takes its own copy of the values, because the partial sort below reorders them.
double median(std::vector<double> values)
{
    // A stretch without a matched marker thus reports 0 for median and spread; its matched count
    // of 0 tells it from a perfect fit.
    if (values.empty())
        return 0;
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 != 0)
        return upper;
    // After nth_element nothing before the middle is larger than it, so the largest there is the
    // lower of the two middle values: 1, 9, 3, 5 gives upper 5, lower 3 and median 4.
    const double lower = *std::max_element(values.begin(), values.begin() + static_cast<long>(middle));
    return (lower + upper) / 2;
}

// Both ends are included; unmatched markers are counted but add no offset.
SyncSummary summarise(const std::vector<SyncPoint>& points, size_t first, size_t last)
{
    SyncSummary s;
    std::vector<double> offsets;
    for (size_t i = first; i <= last && i < points.size(); ++i) {
        ++s.markers;
        if (points[i].matched)
            offsets.push_back(points[i].offsetMs);
    }
    s.matched = static_cast<int>(offsets.size());
    s.medianMs = median(offsets);
    // The offsets are turned into distances from their median in place, so a second median gives
    // the spread: 2, 4, 12 has median 4, distances 2, 0, 8 and spread 2.
    for (double& o : offsets)
        o = std::abs(o - s.medianMs);
    s.spreadMs = median(offsets);
    return s;
}

}  // namespace

SyncReport checkSync(const std::vector<SamplePos>& markers, const std::vector<Onset>& onsets, double reachMs)
{
    SyncReport report;
    for (size_t i = 0; i < markers.size(); ++i) {
        SyncPoint p;
        p.marker = markers[i];
        const double t = markers[i] * SecondsPerSample;
        // Half the way to each neighbour, so one onset is not claimed by two markers' sides.
        double reach = reachMs / 1000;
        if (i > 0)
            reach = std::min(reach, (markers[i] - markers[i - 1]) * SecondsPerSample / 2);
        if (i + 1 < markers.size())
            reach = std::min(reach, (markers[i + 1] - markers[i]) * SecondsPerSample / 2);
        // The first onset at or after the marker; with the onsets in time order, the nearest is
        // either this one or the one before it.
        const auto after = std::lower_bound(onsets.begin(), onsets.end(), t,
                                            [](const Onset& o, double time) { return o.seconds < time; });
        double best = reach;
        for (auto it : {after, after == onsets.begin() ? onsets.end() : after - 1}) {
            if (it == onsets.end())
                continue;
            const double d = t - it->seconds;
            // The later onset is tried first, so at equal distances the earlier one replaces it
            // and the marker counts as late.
            if (std::abs(d) <= std::abs(best) && std::abs(d) <= reach) {
                best = d;
                p.matched = true;
            }
        }
        p.offsetMs = p.matched ? best * 1000 : 0;
        report.points.push_back(p);
    }
    if (report.points.empty())
        return report;
    report.song = summarise(report.points, 0, report.points.size() - 1);
    // Runs of intervals of one tempo: a grid laid on whole samples varies by a sample or so, and
    // markers placed by hand by a little more.
    double runLength = 0;
    int runCount = 0;
    for (size_t i = 0; i + 1 < markers.size(); ++i) {
        const double length = markers[i + 1] - markers[i];
        const double mean = runCount ? runLength / runCount : 0;
        // Each interval is held against the mean of its run so far, not against its neighbour.
        // Above a mean of 1000 samples the relative limit takes over: a mean of 20000 allows 40
        // samples.
        if (!report.intervals.empty() && std::abs(length - mean) <= std::max(2.0, 0.002 * mean)) {
            report.intervals.back().lastPoint = i + 1;
            runLength += length;
            ++runCount;
        } else {
            report.intervals.push_back({i, i + 1, 0, {}});
            runLength = length;
            runCount = 1;
        }
        report.intervals.back().bpm = 60.0 / (runLength / runCount * SecondsPerSample);
    }
    // The marker where one tempo gives way to the next counts with the next.
    for (size_t k = 0; k < report.intervals.size(); ++k) {
        SyncInterval& interval = report.intervals[k];
        // With stretches 0 to 4 and 4 to 8, the first is summed up over markers 0 to 3 and the
        // second over 4 to 8, so no marker counts twice.
        const size_t last = k + 1 < report.intervals.size() ? interval.lastPoint - 1 : interval.lastPoint;
        interval.summary = summarise(report.points, interval.firstPoint, last);
    }
    return report;
}
