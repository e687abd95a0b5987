// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How well the beat markers sit on the music: for every marker the distance in milliseconds
// from the nearest onset (positive: the marker is late, after the sound; negative: early), with
// the median and the spread over the song and over each stretch of one tempo.
#include <vector>

#include "base/Types.h"
#include "timeline/OnsetDetection.h"

struct SyncPoint {
    SamplePos marker = 0;
    bool matched = false;  // an onset lies within reach
    double offsetMs = 0;   // marker time minus onset time
};

struct SyncSummary {
    int matched = 0;       // markers with an onset within reach
    int markers = 0;
    double medianMs = 0;
    double spreadMs = 0;   // the median distance of the offsets from their median
};

// A stretch of markers one tempo apart (to two samples or a fifth of a percent, whichever is more).
struct SyncInterval {
    size_t firstPoint = 0;
    size_t lastPoint = 0;  // the marker ending the stretch (counted with the next stretch, if any)
    double bpm = 0;
    SyncSummary summary;
};

struct SyncReport {
    std::vector<SyncPoint> points;
    SyncSummary song;
    std::vector<SyncInterval> intervals;
};

// Onsets count within half the interval to the neighbouring marker, and never farther than
// `reachMs`; the onsets must be in time order.
SyncReport checkSync(const std::vector<SamplePos>& markers, const std::vector<Onset>& onsets, double reachMs = 80);
