// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tempo data of a song file ("#OFFSET", "#BPMS", "#STOPS") and how it becomes beat markers,
// one per whole beat, and arrow stops, at sample positions in the music.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Types.h"
#include "chart/TempoProfile.h"

struct TempoEntry {
    double beat = 0.0;
    double bpm = 0.0;
};

struct StopEntry {
    double beat = 0.0;
    double seconds = 0.0;
};

// "beat=bpm" items separated by ","; a value without "," is one item, even when empty. False
// (and nothing more added) once entries would hold more than smlimits::MaxTempoEntries.
bool parseTempoList(std::string_view value, std::vector<TempoEntry>& entries);
// The same for "beat=seconds", except that a value without "," adds an entry only when both
// of its texts are non-empty.
bool parseStopList(std::string_view value, std::vector<StopEntry>& entries);

struct StopSpan {
    SamplePos start = 0;
    SamplePos end = 0;
};

struct TempoLayout {
    std::vector<SamplePos> markers; // in creation order
    std::vector<StopSpan> stops;
    // The tempo inside the interval from each marker to the next, where tempo changes between
    // whole beats or a skipped stretch make it uneven; one per marker (even for most).
    std::vector<TempoProfile> profiles;
    // Whole beats n >= 0 that lie before the start of the music (T(n) < 0) among those the
    // generation visited: the song beat of the first marker.
    int64_t beatsBeforeMusic = 0;
    // A negative tempo or stop: the games skip a stretch, and the markers follow the play.
    bool warps = false;
    // The tempo would create more than smlimits::MaxMarkers markers: generation stopped there.
    bool tooManyMarkers = false;
};

// Positions of whole beats and stops. entries must not be empty and start at beat 0 (the reader
// checks that first). The generation always ends: at the end of the music, at a position that
// is not finite, or when no later beat can reach the music any more.
TempoLayout layOutTempo(double offsetSeconds, const std::vector<TempoEntry>& entries,
                        const std::vector<StopEntry>& stops, SamplePos length);

// T(beat), where the reader puts a beat value by the tempo list (stops before the beat included).
double beatPosition(double offsetSeconds, const std::vector<TempoEntry>& entries, const std::vector<StopEntry>& stops,
                    double beat);
