// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The song as far as an edit can change it: beat markers, stop ends, the arrows of every slot,
// the song's properties and the edit counters. An edit keeps only the stretch of each list that
// it changed, so a long history of small edits on a long song stays small.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/ChartObject.h"

class BeatChart;
class SongInfo;

// The properties a save writes, and the counter that marks their edits.
struct SongFields {
    std::string title;
    std::string subtitle;
    std::string artist;
    std::string credit;
    bool selectable = true;
    bool useDefaultTempo = true;
    std::string displayBpm;
    unsigned long long edits = 0;

    bool operator==(const SongFields&) const = default;
};

// Everything an edit may change, copied whole; taken before an edit, then compared.
struct SongState {
    std::vector<ChartObject> beats;
    std::vector<ChartObject> stops;
    std::array<std::vector<ChartObject>, DifficultySlotCount> arrows;
    SongFields song;
    uint64_t contentEdits = 0;
    uint64_t timingEdits = 0;

    static SongState capture(const BeatChart& chart, const SongInfo& info);
};

// One list's changed stretch: from `at`, the items `before` were replaced by `after`. Items
// count as equal when what the song holds of them is equal; the selection and the screen
// rectangle are no part of the song.
struct ListChange {
    int32_t list = 0; // 0 markers, 1 stop ends, 2 + slot for arrows
    size_t at = 0;
    std::vector<ChartObject> before;
    std::vector<ChartObject> after;
    // The whole list's length on each side, so a step that no longer fits is noticed.
    size_t lengthBefore = 0;
    size_t lengthAfter = 0;
};

// What one user action changed.
struct SongChange {
    std::vector<ListChange> lists;
    std::optional<SongFields> songBefore;
    std::optional<SongFields> songAfter;
    uint64_t contentBefore = 0;
    uint64_t contentAfter = 0;
    uint64_t timingBefore = 0;
    uint64_t timingAfter = 0;

    // True when neither the song nor its counters changed.
    bool empty() const;
    // The heap and object bytes this change holds.
    size_t bytes() const;
};

bool sameSongItem(const ChartObject& a, const ChartObject& b);
// The change from `before` to the chart and properties as they are now.
SongChange changeSince(const SongState& before, const BeatChart& chart, const SongInfo& info);
// Puts the chart and properties back to the change's before (undo) or after (redo) side. False,
// with nothing changed, when the chart does not hold the other side's lists.
bool applyChange(const SongChange& change, bool toBefore, BeatChart& chart, SongInfo& info);
