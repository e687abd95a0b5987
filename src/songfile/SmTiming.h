// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tempo tags written from the beat markers: the first marker is walked back by whole beats
// to a measure boundary at or before the start of the music (beat 0), each marker interval gets
// the tempo of its moving time (its length less the stop time inside it), and the arrow stops
// become beat=seconds pairs in that numbering.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Types.h"
#include "songfile/SmTempo.h"

struct WrittenTiming {
    bool ok = false;          // false with fewer than two distinct markers
    bool exact = true;        // false when a stop cannot be given back as it is
    int64_t firstMarkerBeat = 0; // the written beat of the first marker
    std::string offsetLine;   // "#OFFSET:...;"
    std::string bpmsLine;     // "#BPMS:...;"
    std::string stopsLine;    // "#STOPS:...;", empty without stops
};

// `profiles` holds the tempo profile of each marker's interval (one per marker, or none at all):
// such an interval is written with an entry at each of its fractional beats.
WrittenTiming timingFromMarkers(const std::vector<SamplePos>& markers, const std::vector<StopSpan>& stops,
                                const std::vector<TempoProfile>& profiles = {});
