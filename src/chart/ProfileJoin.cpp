// SPDX-License-Identifier: GPL-3.0-or-later
// Beat markers deleted inside a song with uneven tempos: the interval they leave behind keeps
// every tempo change of the intervals it joins at its time.
#include <algorithm>

#include "chart/BeatChart.h"

void BeatChart::joinTempoProfiles(const std::vector<bool>& goes)
{
    if (tempoProfiles.size() <= 1 || goes.size() != beats.size())
        return;
    // The shares below follow the markers in time order.
    if (!std::is_sorted(beats.begin(), beats.end(),
                        [](const ChartObject& x, const ChartObject& y) { return x.samplePos < y.samplePos; }))
        return;
    const BeatGrid grid = beatGrid();
    for (size_t first = 0; first < beats.size(); ++first) {
        if (goes[first])
            continue;
        size_t next = first + 1;
        while (next < beats.size() && goes[next])
            ++next;
        if (next >= beats.size())
            break; // nothing stays after them: no interval is joined
        const size_t count = next - first;
        bool uneven = false;
        for (size_t k = first; k < next; ++k)
            uneven = uneven || grid.profiles.of(k) != nullptr;
        // Even intervals join into an even one, as they always have.
        if (count < 2 || !uneven)
            continue;
        double total = 0;
        for (size_t k = first; k < next; ++k)
            total += static_cast<double>(beatgrid::movingTimeOf(grid, k));
        std::vector<ProfileKnot> knots;
        if (total > 0) {
            double timeBefore = 0;
            for (size_t k = first; k < next; ++k) {
                const double beatFrom = static_cast<double>(k - first) / static_cast<double>(count);
                const double share = static_cast<double>(beatgrid::movingTimeOf(grid, k)) / total;
                if (k > first)
                    knots.push_back({beatFrom, timeBefore});
                if (const TempoProfile* profile = grid.profiles.of(k))
                    for (const ProfileKnot& knot : profile->knots)
                        knots.push_back({beatFrom + knot.beatShare / static_cast<double>(count),
                                         timeBefore + knot.timeShare * share});
                timeBefore += share;
            }
        }
        // A new entry, not a change of the old one: undo may bring back markers that name it.
        setTempoProfile(beats[first], tempoprofile::tidied(std::move(knots)));
        first = next - 1;
    }
}
