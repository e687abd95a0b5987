// SPDX-License-Identifier: GPL-3.0-or-later
// The chart maker's note gestures: taps, mines and the rest placed in a column, taps stretched
// into holds, holds turned into rolls. None leaves a row that holds an end beside a note.
#include <algorithm>

#include "chart/BeatChart.h"
#include "chart/SnapColourRule.h"

namespace {

// Beats of grid points of the finest snap differ by far more than this.
constexpr double SameRow = 1e-9;

bool sameRow(double a, double b) { return std::abs(a - b) < SameRow; }

}  // namespace

double BeatChart::gridStep() const
{
    const uint32_t divisions = host_.snapDivisions();
    return divisions == 0 ? 1.0 : 1.0 / static_cast<double>(divisions);
}

void BeatChart::clearColumnSpan(int32_t column, double from, double to, const ChartObject* keep)
{
    std::vector<ChartObject>& notes = currentArrows();
    const double step = gridStep();
    for (ChartObject& note : notes) {
        if (&note == keep || note.column != column || !note.hasEnd())
            continue;
        // A body that starts before the span and reaches it ends one step before the span.
        if (note.beat < from - SameRow && note.endBeat > from - SameRow)
            note.endBeat = from - step;
    }
    std::erase_if(notes, [&](const ChartObject& note) {
        return &note != keep && note.column == column && note.beat > from - SameRow && note.beat < to + SameRow;
    });
}

int32_t BeatChart::placeNote(int32_t column, NoteKind kind)
{
    setLayerShown(ObjectKind::Arrow, true);
    const uint32_t divisions = host_.snapDivisions();
    const double beat = nearestSnapBeat(host_.position());
    const int32_t lane = column >= 0 && column <= 3 ? column : 3;
    clearColumnSpan(lane, beat, beat, nullptr);
    ChartObject note = makeArrow(lane, beat, snapColourFor(divisions, beat));
    note.note = kind;
    currentArrows().push_back(note);
    lastPlacedBeat_[static_cast<size_t>(lane)] = beat;
    lastPlacedSlot_[static_cast<size_t>(lane)] = currentSlot();
    normalize();
    noteEdit(false);
    return static_cast<int32_t>(currentArrows().size());
}

bool BeatChart::stretchLastNote(int32_t column)
{
    if (column < 0 || column > 3)
        return false;
    const double from = lastPlacedBeat_[static_cast<size_t>(column)];
    lastPlacedBeat_[static_cast<size_t>(column)] = NAN;
    if (std::isnan(from) || lastPlacedSlot_[static_cast<size_t>(column)] != currentSlot() || host_.snapDivisions() == 0)
        return false;
    const double to = nearestSnapBeat(host_.position());
    if (sameRow(from, to) || to < 1.0)
        return false;
    std::vector<ChartObject>& notes = currentArrows();
    const auto placed = std::find_if(notes.begin(), notes.end(), [&](const ChartObject& note) {
        return note.column == column && sameRow(note.beat, from);
    });
    if (placed == notes.end())
        return false;
    // Moving the cursor back while the key is held makes the hold reach back from the press.
    const double head = std::min(from, to);
    const double end = std::max(from, to);
    ChartObject& hold = *placed;
    hold.note = hold.note == NoteKind::Roll ? NoteKind::Roll : NoteKind::Hold;
    hold.beat = head;
    hold.endBeat = end;
    hold.snapColour = snapColourFor(host_.snapDivisions(), head);
    const ChartObject kept = hold;
    clearColumnSpan(column, head, end, &hold);
    // The erase may have moved the hold; it is found again by what it holds.
    normalize();
    noteEdit(false);
    return std::any_of(notes.begin(), notes.end(), [&](const ChartObject& note) {
        return note.column == kept.column && sameRow(note.beat, kept.beat) && note.hasEnd();
    });
}

bool BeatChart::toggleRoll(int32_t column)
{
    const double beat = nearestSnapBeat(host_.position());
    for (ChartObject& note : currentArrows()) {
        if (note.column != column || !note.hasEnd() || beat < note.beat - SameRow || beat > note.endBeat + SameRow)
            continue;
        note.note = note.note == NoteKind::Roll ? NoteKind::Hold : NoteKind::Roll;
        noteEdit(false);
        return true;
    }
    return false;
}

bool BeatChart::copyChart(DifficultySlot from, DifficultySlot to)
{
    if (from < 0 || from >= DifficultySlotCount || to < 0 || to >= DifficultySlotCount || from == to)
        return false;
    if (!arrows[static_cast<size_t>(to)].empty()) {
        host_.report("That difficulty has notes already. Delete its chart first to copy this one over it.", "Error");
        return false;
    }
    arrows[static_cast<size_t>(to)] = arrows[static_cast<size_t>(from)];
    for (ChartObject& note : arrows[static_cast<size_t>(to)])
        note.selected = false;
    noteEdit(false);
    return true;
}
