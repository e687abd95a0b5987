// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/undo/SongState.h"

#include <algorithm>

#include "chart/BeatChart.h"
#include "songfile/SongInfo.h"

namespace {

// The order must match the members of SongFields. The tempo range text and the autofill values are
// left out, so changing only those makes no step.
SongFields fieldsOf(const SongInfo& info)
{
    return {info.title, info.subtitle, info.artist, info.credit, info.selectable, info.useDefaultTempo,
            info.displayBpm, info.edits};
}

// The counterpart of fieldsOf: a field added to one must be added to the other, or undo would not
// bring it back.
void storeFields(const SongFields& fields, SongInfo& info)
{
    info.title = fields.title;
    info.subtitle = fields.subtitle;
    info.artist = fields.artist;
    info.credit = fields.credit;
    info.selectable = fields.selectable;
    info.useDefaultTempo = fields.useDefaultTempo;
    info.displayBpm = fields.displayBpm;
    info.edits = fields.edits;
}

// Numbers the lists: 0 is the beats, 1 the stops, and from 2 on the arrows of each difficulty
// slot, so list 4 is arrows[2]. The number must be below ListCount; it is not checked here.
const std::vector<ChartObject>& listOf(const BeatChart& chart, int32_t list)
{
    if (list == 0)
        return chart.beats;
    if (list == 1)
        return chart.stops;
    return chart.arrows[static_cast<size_t>(list - 2)];
}

std::vector<ChartObject>& listOf(BeatChart& chart, int32_t list)
{
    // Casting const away is allowed because the caller's chart is not const; the numbering stays
    // in one place.
    return const_cast<std::vector<ChartObject>&>(listOf(static_cast<const BeatChart&>(chart), list));
}

// Uses the same numbering as the chart's lists, so changeSince compares like with like.
const std::vector<ChartObject>& listOf(const SongState& state, int32_t list)
{
    if (list == 0)
        return state.beats;
    if (list == 1)
        return state.stops;
    return state.arrows[static_cast<size_t>(list - 2)];
}

constexpr int32_t ListCount = 2 + DifficultySlotCount;

// Finds the one stretch that differs by skipping the equal items at the front and at the back.
// From A B C D to A X C D, head is 1 and tail is 2, so only B and X are stored, at index 1. Two
// separate edits in a list are stored as one stretch, with the unchanged items between them.
std::optional<ListChange> diffList(int32_t list, const std::vector<ChartObject>& before,
                                   const std::vector<ChartObject>& after)
{
    size_t head = 0;
    const size_t shorter = std::min(before.size(), after.size());
    while (head < shorter && sameSongItem(before[head], after[head]))
        ++head;
    if (head == before.size() && head == after.size())
        return std::nullopt;
    size_t tail = 0;
    // The limit keeps the tail from overlapping the head when items repeat. From A A to A A A,
    // head is 2 and nothing is left for the tail, so the change is one A added at index 2.
    while (tail < shorter - head &&
           sameSongItem(before[before.size() - 1 - tail], after[after.size() - 1 - tail]))
        ++tail;
    ListChange change;
    change.list = list;
    change.at = head;
    // The full lengths are kept so that applyChange can tell whether the list was altered
    // elsewhere.
    change.lengthBefore = before.size();
    change.lengthAfter = after.size();
    change.before.assign(before.begin() + static_cast<std::ptrdiff_t>(head),
                         before.end() - static_cast<std::ptrdiff_t>(tail));
    change.after.assign(after.begin() + static_cast<std::ptrdiff_t>(head),
                        after.end() - static_cast<std::ptrdiff_t>(tail));
    return change;
}

}  // namespace

// End beats are compared only when both items have an end; when neither has one, endBeat is
// ignored.
bool sameSongItem(const ChartObject& a, const ChartObject& b)
{
    // The note's kind and end are part of the song: a hold turned into a roll, or stretched, is an edit.
    return a.kind == b.kind && a.samplePos == b.samplePos && a.beat == b.beat && a.column == b.column &&
           a.note == b.note && (a.hasEnd() ? b.hasEnd() && a.endBeat == b.endBeat : !b.hasEnd()) &&
           a.snapColour == b.snapColour && a.pickPriority == b.pickPriority && a.alpha == b.alpha &&
           a.red == b.red && a.green == b.green && a.blue == b.blue && a.tempoProfile == b.tempoProfile;
}

// Copies every list whole. This lasts only while an action is recorded; the step keeps just the
// differences.
SongState SongState::capture(const BeatChart& chart, const SongInfo& info)
{
    SongState state;
    state.beats = chart.beats;
    state.stops = chart.stops;
    state.arrows = chart.arrows;
    state.song = fieldsOf(info);
    state.contentEdits = chart.contentEdits;
    state.timingEdits = chart.timingEdits;
    return state;
}

bool SongChange::empty() const
{
    // songBefore and songAfter are set together, so testing one is enough. A moved edit count
    // alone makes the change non-empty, even with equal lists.
    return lists.empty() && !songBefore && contentBefore == contentAfter && timingBefore == timingAfter;
}

// Counts reserved capacity, both of the item lists and of the song's texts.
size_t SongChange::bytes() const
{
    size_t total = sizeof(SongChange) + lists.capacity() * sizeof(ListChange);
    for (const ListChange& list : lists)
        total += (list.before.capacity() + list.after.capacity()) * sizeof(ChartObject);
    if (songBefore)
        total += songBefore->title.capacity() + songBefore->subtitle.capacity() + songBefore->artist.capacity() +
                 songBefore->credit.capacity() + songBefore->displayBpm.capacity();
    if (songAfter)
        total += songAfter->title.capacity() + songAfter->subtitle.capacity() + songAfter->artist.capacity() +
                 songAfter->credit.capacity() + songAfter->displayBpm.capacity();
    return total;
}

SongChange changeSince(const SongState& before, const BeatChart& chart, const SongInfo& info)
{
    SongChange change;
    for (int32_t list = 0; list < ListCount; ++list)
        if (std::optional<ListChange> diff = diffList(list, listOf(before, list), listOf(chart, list)))
            change.lists.push_back(std::move(*diff));
    // A step may stay in the history for long, so the spare room left by push_back is given back.
    change.lists.shrink_to_fit();
    const SongFields now = fieldsOf(info);
    if (!(now == before.song)) {
        // All the fields are kept on both sides, even when only one differs.
        change.songBefore = before.song;
        change.songAfter = now;
    }
    change.contentBefore = before.contentEdits;
    change.contentAfter = chart.contentEdits;
    change.timingBefore = before.timingEdits;
    change.timingAfter = chart.timingEdits;
    return change;
}

// Undo passes toBefore as true, redo as false. The work takes two passes, checking every list
// before changing one, so a mismatch in the last list cannot leave the first half undone.
bool applyChange(const SongChange& change, bool toBefore, BeatChart& chart, SongInfo& info)
{
    // Every list must hold the side being replaced where the change says, or something outside
    // the history changed the chart; then nothing is touched.
    for (const ListChange& list : change.lists) {
        const std::vector<ChartObject>& current = listOf(chart, list.list);
        const std::vector<ChartObject>& expected = toBefore ? list.after : list.before;
        // The start is tested before the subtraction, because the sizes are unsigned: with 3 items
        // and a start of 5, 3 - 5 would wrap to a huge number and pass.
        if (current.size() != (toBefore ? list.lengthAfter : list.lengthBefore) ||
            list.at > current.size() || expected.size() > current.size() - list.at)
            return false;
        for (size_t i = 0; i < expected.size(); ++i)
            if (!sameSongItem(current[list.at + i], expected[i]))
                return false;
    }
    for (const ListChange& list : change.lists) {
        std::vector<ChartObject>& current = listOf(chart, list.list);
        const std::vector<ChartObject>& out = toBefore ? list.after : list.before;
        const std::vector<ChartObject>& in = toBefore ? list.before : list.after;
        const auto from = current.begin() + static_cast<std::ptrdiff_t>(list.at);
        // Undoing the change from A B C D to A X C D removes X at index 1, which leaves A C D, and
        // then inserts B there.
        current.erase(from, from + static_cast<std::ptrdiff_t>(out.size()));
        // The position is worked out again because erase has made the old iterator invalid.
        current.insert(current.begin() + static_cast<std::ptrdiff_t>(list.at), in.begin(), in.end());
    }
    if (change.songBefore)
        storeFields(toBefore ? *change.songBefore : *change.songAfter, info);
    // The counts are put back, not raised, so they again match the content they were captured
    // with.
    chart.contentEdits = toBefore ? change.contentBefore : change.contentAfter;
    chart.timingEdits = toBefore ? change.timingBefore : change.timingAfter;
    // Restored items take the visibility of their layer as it is now.
    for (ObjectKind kind : {ObjectKind::Beat, ObjectKind::ArrowStop, ObjectKind::Arrow})
        chart.setLayerShown(kind, chart.layerShown(kind));
    return true;
}
