// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/SmHolds.h"


// Joins each end to its head in one pass by remembering, per column, the index of the open head in
// the joined list; finish() must come last, since only it turns heads still open into taps.
std::vector<KeptNote> joinHoldEnds(const std::vector<SongNote>& notes)
{
    std::vector<KeptNote> joined;
    joined.reserve(notes.size());
    HoldJoiner joiner(joined);
    for (const SongNote& note : notes)
        joiner.add(note);
    joiner.finish();
    return joined;
}

HoldJoiner::HoldJoiner(std::vector<KeptNote>& joined)
    : joined_(joined)
{
    // Zero is a valid index, so an empty column needs None.
    openHead_.fill(None);
}

size_t HoldJoiner::firstOpenHead() const
{
    size_t first = joined_.size();
    for (const size_t index : openHead_)
        if (index != None && index < first)
            first = index;
    for (const auto& entry : openElsewhere_)
        if (entry.second != None && entry.second < first)
            first = entry.second;
    return first;
}

void HoldJoiner::dropFront(size_t count)
{
    joined_.erase(joined_.begin(), joined_.begin() + static_cast<ptrdiff_t>(count));
    // Open heads move down with the list: dropping 3 notes turns index 5 into 2. A count above an
    // open index would wrap around.
    for (size_t& index : openHead_)
        if (index != None)
            index -= count;
    for (auto& entry : openElsewhere_)
        if (entry.second != None)
            entry.second -= count;
}

void HoldJoiner::finish()
{
    for (size_t& index : openHead_) {
        if (index != None)
            joined_[index].note.kind = '1';
        // Keeps a later end from joining this tap.
        index = None;
    }
    for (auto& [column, index] : openElsewhere_)
        if (index != None)
            joined_[index].note.kind = '1';
    openElsewhere_.clear();
}
