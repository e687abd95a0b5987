// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colour class of an arrow: the coarsest note value (4th red .. 64th cyan) whose grid the
// arrow sits on, judged on the grid of n points per beat it was placed on.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

// n is the grid the arrow was placed on (the snap divisions, or a measure's rows / 4); the result
// is a SnapColour 0..7.
int32_t snapColourFor(int64_t divisions, double beat);

// snapColourFor for many arrows at once (a song being read): the class depends only on the grid
// and the arrow's place within its beat, and a chart's arrows take a few places over and over,
// so the classes worked out are remembered.
class SnapColourMemo {
public:
    // In the header: a read asks once for each arrow, nearly always of a class remembered.
    int32_t colourOf(int64_t divisions, double beat)
    {
        if (!std::isfinite(beat))
            return snapColourFor(divisions, beat);
        // The same fraction snapColourFor judges.
        const double fraction = beat - std::floor(beat);
        const uint64_t bits = std::bit_cast<uint64_t>(fraction);
        Entry& entry = entries_[((bits ^ static_cast<uint64_t>(divisions)) * 0x9e3779b97f4a7c15ull) >> 56];
        if (entry.divisions != divisions || entry.fraction != fraction)
            entry = {divisions, fraction, snapColourFor(divisions, beat)};
        return entry.colour;
    }

private:
    struct Entry {
        int64_t divisions = -1;
        double fraction = -1.0;
        int32_t colour = 0;
    };
    // Room for the places of a few grids (192-row measures alone have 48 places to the beat).
    std::array<Entry, 256> entries_{};
};
