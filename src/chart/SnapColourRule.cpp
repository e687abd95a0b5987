// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/SnapColourRule.h"

#include <array>
#include <cmath>

namespace {

// Grid points per beat of the eight note values, coarsest first; the index is the colour class.
constexpr std::array<int, 8> NoteGrids = {1, 2, 3, 4, 6, 8, 12, 16};

// Grids of the snap menu: the class by the point's index k within its beat. A k equal to n (a
// fraction that rounds up to the next beat) takes the row's last entry, like any other k.
int32_t classOnMenuGrid(int64_t n, int64_t k)
{
    switch (n) {
    case 1:
        return 0;
    case 2:
        return k == 0 ? 0 : 1;
    case 3:
        return k == 0 ? 0 : 2;
    case 4:
        return k == 0 ? 0 : k == 2 ? 1 : 3;
    case 6:
        return k == 0 ? 0 : k == 3 ? 1 : (k == 2 || k == 4) ? 2 : 4;
    case 8:
        return k == 0 ? 0 : k == 4 ? 1 : (k == 2 || k == 6) ? 3 : 5;
    case 12:
        if (k == 0) return 0;
        if (k == 6) return 1;
        if (k == 4 || k == 8) return 2;
        if (k == 3 || k == 9) return 3;
        if (k == 2 || k == 10) return 4;
        return 6;
    case 16:
        if (k == 0) return 0;
        if (k == 8) return 1;
        if (k == 4 || k == 12) return 3;
        if (k == 2 || k == 6 || k == 10 || k == 14) return 5;
        return 7;
    default:
        return -1;
    }
}

// Other grids (a song file's 192-row measures give 48): the coarsest note value whose grid holds
// the arrow's fraction of a beat, 64th when none does.
int32_t classByFraction(double fraction)
{
    for (size_t i = 0; i < NoteGrids.size(); ++i) {
        const double points = fraction * NoteGrids[i];
        if (std::fabs(points - std::round(points)) < 1e-6)
            return static_cast<int32_t>(i);
    }
    return 7;
}

}  // namespace

int32_t snapColourFor(int64_t divisions, double beat)
{
    if (!std::isfinite(beat))
        return 7;
    const double fraction = beat - std::floor(beat);
    if (divisions >= 1) {
        // k = fraction / (1 / n) + 0.5, truncated.
        const double index = fraction / (1.0 / static_cast<double>(divisions)) + 0.5;
        const int32_t onMenu = classOnMenuGrid(divisions, static_cast<int64_t>(index));
        if (onMenu >= 0)
            return onMenu;
    }
    return classByFraction(fraction);
}
