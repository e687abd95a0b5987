// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stop a typed length applies to, and the length of a beat where it stands.
#include <cstddef>
#include <optional>

class BeatChart;

// The index (a start/end pair) of the one stop with a selected start or end; none when no stop
// or more than one is selected.
std::optional<size_t> selectedStop(const BeatChart& chart);
// Samples of one beat of moving time in the marker interval the stop starts in (the interval's
// length less the stops inside it); 0 when the stop is not between two markers.
double beatSamplesAtStop(const BeatChart& chart, size_t stop);
