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

// The tempo a read song gave the beats before its first marker (before the music starts), to
// be written again as read: the offset, the tempo entries and the stops before song beat
// `beat`, the first marker's, and where the reader puts that beat.
struct TimingLeadIn {
    int64_t beat = 0;
    double firstMarkerAt = 0; // in samples, as the reader sums it
    std::string offsetText;
    std::string bpmsItems;    // "beat=bpm,..." from beat 0
    std::string stopsItems;   // "beat=seconds,...", empty without stops
};

// `profiles` holds the tempo profile of each marker's interval (one per marker, or none at all):
// such an interval is written with an entry at each of its fractional beats. With a `lead`
// whose beat still lands on the first marker, the beats before it are written from the lead
// instead of walked back from the first interval.
WrittenTiming timingFromMarkers(const std::vector<SamplePos>& markers, const std::vector<StopSpan>& stops,
                                const std::vector<TempoProfile>& profiles = {},
                                const TimingLeadIn* lead = nullptr);
