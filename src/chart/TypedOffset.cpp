// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/TypedOffset.h"

#include "chart/BeatChart.h"

// Shifts the markers and stops together by one sample count, after checking that the outermost
// markers would still lie within the music. The checks come before the first position is written,
// so a refusal has nothing to undo. An offset of zero succeeds without noting an edit.
bool shiftAllTiming(BeatChart& chart, int64_t samples, long long musicLength, std::string& refusal)
{
    chart.normalize();
    if (chart.beats.empty()) {
        refusal = "The song has no beat markers to move.";
        return false;
    }
    // Compared in wide numbers: a typed offset may be far outside the music.
    const long double first = static_cast<long double>(chart.beats.front().samplePos) + samples;
    const long double last = static_cast<long double>(chart.beats.back().samplePos) + samples;
    if (first < 0) {
        refusal = "At that offset the first beat marker would be before the start of the music.";
        return false;
    }
    // A last marker that lands exactly on musicLength is still accepted.
    if (last > static_cast<long double>(musicLength)) {
        refusal = "At that offset the last beat marker would be past the end of the music.";
        return false;
    }
    if (samples == 0)
        return true;
    for (auto* list : {&chart.beats, &chart.stops})
        for (ChartObject& object : *list)
            object.samplePos = static_cast<SamplePos>(object.samplePos + samples);
    chart.normalize();
    chart.noteEdit(true);
    return true;
}
