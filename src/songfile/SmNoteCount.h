// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How many notes of a chart become arrows, counted from the characters alone, so that the
// chart's list can take its room once before the notes are placed.
#include <cstdint>
#include <string_view>
#include <vector>

// The characters of an arrow's kind ("1", "2", "4", "M", "L", "F") in the measures, rows of
// four, from row `firstRow` (counted over all the measures) on. The measures must fit rows of
// four (measuresFitWidth).
size_t countArrowNotes(const std::vector<std::string_view>& measures, int64_t firstRow);
