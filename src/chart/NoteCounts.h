// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a chart maker counts in a chart: taps, jumps, holds, rolls and mines.
#include <cstdint>
#include <vector>

#include "chart/ChartObject.h"

struct NoteCounts {
    int32_t taps = 0;  // plain taps and lifts
    int32_t jumps = 0; // rows with two or more notes to step on (taps, lifts, hold and roll heads)
    int32_t holds = 0;
    int32_t rolls = 0;
    int32_t mines = 0;
    int32_t fakes = 0;
};

// The counts of a difficulty's notes, sorted by beat as the chart keeps them.
NoteCounts countNotes(const std::vector<ChartObject>& notes);
