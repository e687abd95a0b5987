// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Timing typed as numbers: a tempo for a run of marker intervals, or a stop's length. Each moves
// the later markers and stops by the time it adds or takes away, as the games play the new value;
// the arrows keep their beats. Refused (false, the chart unchanged) when the result would not fit
// the music or the value is not a tempo or a length.
#include <cstddef>

class BeatChart;

// Intervals [first, last] (interval k runs from marker k to marker k + 1) get `bpm` beats a
// minute of moving time; stops inside them keep their share of the beat.
bool setIntervalTempo(BeatChart& chart, size_t first, size_t last, double bpm, long long musicLength);
// Stop `index` (a start/end pair) lasts `samples`; it must end before the next marker.
bool setStopLength(BeatChart& chart, size_t index, long long samples, long long musicLength);
