// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/SmPlayClock.h"

#include <algorithm>
#include <cmath>

PlayClock::PlayClock(std::function<double(double)> at, std::vector<Corner> corners)
    : at_(std::move(at)), corners_(std::move(corners))
{
    std::erase_if(corners_, [](const Corner& c) { return !std::isfinite(c.beat); });
    std::sort(corners_.begin(), corners_.end(), [](const Corner& a, const Corner& b) { return a.beat < b.beat; });
    double peak = -INFINITY;
    peak_.reserve(corners_.size());
    for (const Corner& corner : corners_) {
        // Between corners T is a line, so its furthest point is at one of them.
        for (double value : {corner.before, corner.after})
            if (value > peak) // NaN never raises it
                peak = value;
        peak_.push_back(peak);
    }
}

double PlayClock::peakBefore(double beat) const
{
    const auto after = std::lower_bound(corners_.begin(), corners_.end(), beat,
                                        [](const Corner& c, double b) { return c.beat < b; });
    if (after == corners_.begin())
        return -INFINITY;
    return peak_[static_cast<size_t>(after - corners_.begin()) - 1];
}

double PlayClock::at(double beat) const
{
    const double own = at_(beat);
    const double peak = peakBefore(beat);
    return std::isnan(own) ? own : std::max(own, peak);
}

std::vector<double> PlayClock::bendsBetween(double from, double to) const
{
    std::vector<double> bends;
    auto first = std::upper_bound(corners_.begin(), corners_.end(), from,
                                  [](double b, const Corner& c) { return b < c.beat; });
    // The stretch from the corner at or before `from` matters too: a skip may end inside.
    if (first != corners_.begin())
        --first;
    for (auto corner = first; corner != corners_.end() && corner->beat < to; ++corner) {
        if (corner->beat > from)
            bends.push_back(corner->beat);
        // T rises along the line to the next corner; where it passes the furthest time so far
        // the play moves on again.
        const size_t i = static_cast<size_t>(corner - corners_.begin());
        const double start = corner->after;
        const double peak = peak_[i];
        const auto next = corner + 1;
        const double endBeat = next == corners_.end() ? to : next->beat;
        const double end = at_(endBeat);
        if (start < peak && end > peak && endBeat > corner->beat) {
            const double crossing = corner->beat + (peak - start) / (end - start) * (endBeat - corner->beat);
            if (crossing > from && crossing < to)
                bends.push_back(crossing);
        }
    }
    std::sort(bends.begin(), bends.end());
    bends.erase(std::unique(bends.begin(), bends.end()), bends.end());
    return bends;
}
