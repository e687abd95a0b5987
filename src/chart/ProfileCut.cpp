// SPDX-License-Identifier: GPL-3.0-or-later
// A beat marker placed inside an interval whose tempo is uneven: the tempo changes keep their
// times, shared out between the two intervals it makes.
#include <cmath>

#include "chart/BeatChart.h"

TempoProfile BeatChart::cutTempoProfileAt(SamplePos position)
{
    // The interval around the position: from the latest marker before it to a marker after it.
    size_t start = beats.size();
    bool endAfter = false;
    for (size_t i = 0; i < beats.size(); ++i) {
        if (beats[i].samplePos < position && (start == beats.size() || beats[i].samplePos > beats[start].samplePos))
            start = i;
        endAfter = endAfter || beats[i].samplePos > position;
    }
    if (start == beats.size() || !endAfter)
        return {};
    const BeatGrid grid = beatGrid();
    const TempoProfile* profile = grid.profiles.of(start);
    if (!profile)
        return {};
    const double beat = beatgrid::beatAt(grid, static_cast<uint32_t>(position));
    const double beatShare = beat - std::floor(beat);
    const tempoprofile::SplitProfile split =
        tempoprofile::splitAt(*profile, tempoprofile::timeShareOfBeat(*profile, beatShare));
    // A new entry, not a change of the old one: undo may bring back markers that name it.
    setTempoProfile(beats[start], split.before);
    return split.after;
}
