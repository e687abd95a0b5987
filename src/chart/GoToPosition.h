// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The positions the Go To dialog reads: a sample count, a normal time "hours:mins:secs:msec" or a
// beat number "beat.frac", each turned into a sample position or refused with a short reason.
#include <cstdint>
#include <string>

#include "chart/BeatGrid.h"

enum class GoToBox { Samples, NormalTime, Beats };

struct GoToResult {
    bool ok = false;
    uint32_t position = 0;
    std::string problem;  // why the text was refused, when !ok
};

GoToResult readGoToPosition(GoToBox box, const std::string& text, const BeatGrid& grid);
