// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Holds and rolls as a song file spells them: a head ("2" or "4") and a later "3" in its column.
#include <array>
#include <cstdint>
#include <map>
#include <span>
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
    // The index in `joined` of the earliest head waiting for its end; joined.size() when none is.
    // The notes before it are final.
    size_t firstOpenHead() const;
    // Forgets the first `count` notes of `joined`, which must all be final.
    void dropFront(size_t count);

private:
    static constexpr size_t None = SIZE_MAX;
    size_t& headOf(int32_t column);

    std::vector<KeptNote>& joined_;
    // The open head of each column, as an index into joined_: a table for the columns of every
    // known style, a map for any other.
    std::array<size_t, 64> openHead_;
    std::map<int32_t, size_t> openElsewhere_;
};

// In the header: a read adds every note of its charts, one call each.
inline size_t& HoldJoiner::headOf(int32_t column)
{
    if (column >= 0 && column < static_cast<int32_t>(openHead_.size()))
        return openHead_[static_cast<size_t>(column)];
    return openElsewhere_.try_emplace(column, None).first->second;
}

inline void HoldJoiner::add(const SongNote& note)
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
        earlier = joined_.size();
    }
    joined_.push_back({note, false, {}});
}

// The notes of a chart's measures joined as joinHoldEnds joins them, in row order, handed to
// visit(std::span<const KeptNote>) in pieces of final notes: every `piece` notes, the notes
// before the earliest head still waiting for its end, so a chart's notes are never all held at
// once. False when a measure does not fit the width (the notes before it were visited).
constexpr size_t JoinedPieceNotes = 256;
template <typename Measures, typename Visit>
bool forEachJoinedPiece(const Measures& measures, int32_t width, size_t piece, Visit&& visit)
{
    // Room for a piece and the notes after an open head, so that the list rarely grows.
    std::vector<KeptNote> joined;
    joined.reserve(2 * piece);
    HoldJoiner joiner(joined);
    size_t nextTry = piece;
    const bool fits =
        forEachNote(measures, width, [&](size_t m, int32_t rows, int32_t k, int32_t c, int64_t rowIndex, char kind) {
            const double step = 4.0 / rows;
            joiner.add({k * step + 4.0 * static_cast<double>(m), c, kind, rows, rowIndex});
            if (joined.size() < nextTry)
                return;
            const size_t ready = joiner.firstOpenHead();
            if (ready > 0) {
                visit(std::span<const KeptNote>(joined.data(), ready));
                joiner.dropFront(ready);
            }
            nextTry = joined.size() + piece;
        });
    joiner.finish();
    if (!joined.empty())
        visit(std::span<const KeptNote>(joined));
    return fits;
}
