// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/SmHolds.h"


// Pairs ends with heads through one index per column into the joined list, so a head already
// appended can still gain its tail or become a tap. Notes must come in row order. Until finish()
// runs, an unclosed head still reads as a hold or roll.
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
    openHead_.fill(None);
}

size_t& HoldJoiner::headOf(int32_t column)
{
    if (column >= 0 && column < static_cast<int32_t>(openHead_.size()))
        return openHead_[static_cast<size_t>(column)];
    // A column first seen here starts with no open head; negative columns land here too.
    return openElsewhere_.try_emplace(column, None).first->second;
}

void HoldJoiner::add(const SongNote& note)
{
    if (note.kind == '3') {
        size_t& head = headOf(note.column);
        if (head == None)
            return;
        joined_[head].hasTail = true;
        joined_[head].tail = note;
        head = None;
        return;
    }
    if (note.kind == '2' || note.kind == '4') {
        size_t& earlier = headOf(note.column);
        if (earlier != None)
            joined_[earlier].note.kind = '1';
        // Taken before the push below, so it is the index this head is about to get.
        earlier = joined_.size();
    }
    joined_.push_back({note, false, {}});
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

// Open heads move down with their notes: after dropping 256, a head at 300 is at 44. A count past
// firstOpenHead() would wrap an index below zero.
void HoldJoiner::dropFront(size_t count)
{
    joined_.erase(joined_.begin(), joined_.begin() + static_cast<ptrdiff_t>(count));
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
        index = None;
    }
    for (auto& [column, index] : openElsewhere_)
        if (index != None)
            joined_[index].note.kind = '1';
    openElsewhere_.clear();
}
