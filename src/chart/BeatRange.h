// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A range of beats chosen from the cursor (Shift with the cursor keys, Shift with a click): from
// where it was started to where it was extended, either way round. Beats are the chart's
// (1.0 = the first marker).
#include <algorithm>

struct BeatRange {
    bool active = false;
    double anchor = 0.0;
    double end = 0.0;

    double first() const { return std::min(anchor, end); }
    double last() const { return std::max(anchor, end); }
    // Grid points reached by stepping carry rounding; a hair's breadth still counts as inside.
    bool holds(double beat) const { return active && beat >= first() - 1e-9 && beat <= last() + 1e-9; }
    void clear() { *this = BeatRange{}; }
};
