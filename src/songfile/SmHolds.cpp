// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/SmHolds.h"

#include <map>

std::vector<KeptNote> joinHoldEnds(const std::vector<SongNote>& notes)
{
    std::vector<KeptNote> joined;
    joined.reserve(notes.size());
    // The open head of each column, as an index into `joined`.
    std::map<int32_t, size_t> open;
    for (const SongNote& note : notes) {
        if (note.kind == '3') {
            const auto head = open.find(note.column);
            if (head == open.end())
                continue;
            joined[head->second].hasTail = true;
            joined[head->second].tail = note;
            open.erase(head);
            continue;
        }
        if (note.kind == '2' || note.kind == '4') {
            const auto earlier = open.find(note.column);
            if (earlier != open.end())
                joined[earlier->second].note.kind = '1';
            open[note.column] = joined.size();
        }
        joined.push_back({note, false, {}});
    }
    for (const auto& [column, index] : open)
        joined[index].note.kind = '1';
    return joined;
}
