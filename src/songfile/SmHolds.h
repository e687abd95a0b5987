// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Holds and rolls as a song file spells them: a head ("2" or "4") and a later "3" in its column.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "songfile/SmKeep.h"

// The notes of a chart with every end joined to its head, in row order; ends are not listed on
// their own. Files spell holds oddly, and these are read the way a player would meet them:
// - an end belongs to the latest head of its column that is still open;
// - a head that no end closes (none follows, or a later head of the column takes the end) is a
//   tap, "1";
// - an end with no open head is dropped: it marks nothing.
std::vector<KeptNote> joinHoldEnds(const std::vector<SongNote>& notes);

// The same joining, one note at a time as a chart's measures are read (in row order), into
// `joined`; finish() makes the heads no end closed taps.
class HoldJoiner {
public:
    explicit HoldJoiner(std::vector<KeptNote>& joined);
    void add(const SongNote& note);
    void finish();

private:
    static constexpr size_t None = SIZE_MAX;
    size_t& headOf(int32_t column);

    std::vector<KeptNote>& joined_;
    // The open head of each column, as an index into joined_: a table for the columns of every
    // known style, a map for any other.
    std::array<size_t, 64> openHead_;
    std::map<int32_t, size_t> openElsewhere_;
};
