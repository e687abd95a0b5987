// SPDX-License-Identifier: GPL-3.0-or-later
// Creating chart items through the opcodes, and the beat markers the user taps in while
// listening: Mark Beat Here and Mark Next Beat.
#include <cstdint>
#include <limits>

#include "chart/BeatChart.h"

int32_t BeatChart::insertChartItem(int32_t op, int32_t a, int32_t b, int32_t c, int32_t, double beat)
{
    switch (op) {
    case MarkBeatHere: {
        const SamplePos here = host_.position();
        appendBeat(here, false, screenRow(here));
        normalize();
        noteEdit(true);
        return static_cast<int32_t>(beats.size());
    }
    case AddBeatAt:
        appendBeat(a, false, screenRow(a));
        return static_cast<int32_t>(beats.size());
    case MarkNextBeat:
        return markNextBeat();
    case InsertStopHere: {
        const int64_t start = host_.position();
        appendStopEnd(static_cast<SamplePos>(start), true);
        // A stop reaching past the largest position cannot fit the music; normalize drops the
        // lone start.
        if (start + 10000 <= std::numeric_limits<SamplePos>::max())
            appendStopEnd(static_cast<SamplePos>(start + 10000), false);
        normalize();
        noteEdit(true);
        return static_cast<int32_t>(stops.size());
    }
    case AddStopAt:
        appendStopEnd(a, true);
        appendStopEnd(b, false);
        return static_cast<int32_t>(stops.size());
    case InsertArrowHere:
        return insertArrowHere(a);
    case AddArrowAt:
        return addArrowAt(a, b, c, beat);
    default:
        return -1;
    }
}

// Switches the beat layer on (so every marker is visible), then appends a marker whose first
// rectangle is centred on the given row.
void BeatChart::appendBeat(SamplePos position, bool selected, int32_t row)
{
    // While the layer is shown every marker is already visible; showing it again for each of
    // the many markers of a bulk fill would make the fill quadratic.
    if (!beatsShown_)
        setLayerShown(ObjectKind::Beat, true);
    // The reader adds its markers in order, after the last one: only a marker between two
    // others can fall inside an interval.
    TempoProfile after;
    if (tempoProfiles.size() > 1 && !beats.empty() && position < beats.back().samplePos)
        after = cutTempoProfileAt(position);
    ChartObject marker;
    marker.kind = static_cast<int32_t>(ObjectKind::Beat);
    marker.samplePos = position;
    marker.column = 0;
    marker.visible = true;
    marker.selected = selected;
    marker.pickPriority = 2;
    marker.alpha = 255;
    marker.red = 0;
    marker.green = 255;
    marker.blue = 255;
    marker.left = 90;
    marker.right = 710;
    marker.top = row - 3;
    marker.bottom = row + 3;
    setTempoProfile(marker, std::move(after));
    beats.push_back(marker);
}

// Continues the tempo of the last two markers by one beat; the new marker is selected and the
// music moves to it, so repeated presses build a selected run for the advanced autofill.
int32_t BeatChart::markNextBeat()
{
    if (beats.size() < 2) {
        host_.report("I can only insert the next beat if there are two or more beats defined.");
        return static_cast<int32_t>(beats.size());
    }
    const int64_t last = beats[beats.size() - 1].samplePos;
    const int64_t previous = beats[beats.size() - 2].samplePos;
    const int64_t next = last + (last - previous);
    // A position past the largest sample number lies beyond any music: such a marker would be
    // removed at once and its seek ignored.
    if (next < std::numeric_limits<SamplePos>::min() || next > std::numeric_limits<SamplePos>::max())
        return static_cast<int32_t>(beats.size());

    // The music moves to the new marker, so it is drawn on the cursor row.
    appendBeat(static_cast<SamplePos>(next), true, host_.cursorRow());
    normalize();
    if (next <= host_.musicLength())
        noteEdit(true);
    host_.seek(static_cast<uint32_t>(next));
    return static_cast<int32_t>(beats.size());
}
