// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/NoteCounts.h"

#include <cmath>

// Tallies notes by kind in one pass and counts jumps alongside; beat order keeps a row's notes
// adjacent, so one running count per row is enough.
NoteCounts countNotes(const std::vector<ChartObject>& notes)
{
    NoteCounts counts;
    double rowBeat = NAN;
    int32_t onRow = 0;
    for (const ChartObject& note : notes) {
        switch (note.note) {
        case NoteKind::Tap:
        case NoteKind::Lift: ++counts.taps; break;
        case NoteKind::Hold: ++counts.holds; break;
        case NoteKind::Roll: ++counts.rolls; break;
        case NoteKind::Mine: ++counts.mines; break;
        case NoteKind::Fake: ++counts.fakes; break;
        }
        if (note.note == NoteKind::Mine || note.note == NoteKind::Fake)
            continue;
        if (note.beat != rowBeat) {
            rowBeat = note.beat;
            onRow = 0;
        }
        // Counting only at the second note makes a row of three one jump, not two.
        if (++onRow == 2)
            ++counts.jumps;
    }
    return counts;
}
