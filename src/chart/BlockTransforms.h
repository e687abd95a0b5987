// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Block operations on the selected arrows of the current difficulty: moving them by a number of
// beats, remapping their columns (mirror, flip, shuffle), and moving each to the nearest row of
// a snap. The chart is tidied afterwards; a refused operation changes nothing.
#include <array>
#include <cstddef>
#include <cstdint>

class BeatChart;

namespace blocktransform {

// Which column each of Left, Down, Up, Right goes to.
using ColumnMap = std::array<int32_t, 4>;
inline constexpr ColumnMap Mirror = {3, 1, 2, 0};
inline constexpr ColumnMap Flip = {0, 2, 1, 3};
inline constexpr ColumnMap MirrorAndFlip = {3, 2, 1, 0};
// A mix of the columns, the same for the same seed on every machine, never the identity.
ColumnMap shuffledColumns(uint32_t seed);

// How many arrows are selected (and visible) in the current difficulty.
size_t selectedCount(const BeatChart& chart);
// False, with nothing moved, when an arrow would land before beat 1 or past the last marker.
bool moveSelected(BeatChart& chart, double beats);
void remapSelected(BeatChart& chart, const ColumnMap& map);
// Each selected arrow to the nearest grid point of `divisions` per beat (counted from beat 1).
void quantizeSelected(BeatChart& chart, uint32_t divisions);

}  // namespace blocktransform
