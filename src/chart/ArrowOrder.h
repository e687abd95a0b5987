// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order the chart keeps a slot's arrows in, and the sort into it. Most lists arrive in
// that order already, or nearly (the song reader's are in row order: by beat, then column), and
// are put in order without a full sort.
#include <vector>

#include "chart/ChartObject.h"

// One key for beat and column together, so a fine grid can put column 0 of a later beat
// before column 3 of an earlier one.
inline bool arrowKeyBefore(const ChartObject& x, const ChartObject& y)
{
    return x.beat * 10 + x.column < y.beat * 10 + y.column;
}

// Sorts the arrows by arrowKeyBefore. Arrows of equal keys end up in the order a plain
// std::sort of the list would leave them in: the fast paths are taken only where no two keys
// are equal, so the sorted order is the only one.
void sortArrowsByKey(std::vector<ChartObject>& arrows);
