// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colour class of an arrow: the coarsest note value (4th red .. 64th cyan) whose grid the
// arrow sits on, judged on the grid of n points per beat it was placed on.
#include <cstdint>

// n is the grid the arrow was placed on (the snap divisions, or a measure's rows / 4); the result
// is a SnapColour 0..7.
int32_t snapColourFor(int64_t divisions, double beat);
