// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The song's offset in seconds as a save would write it: as read while the timing is as read,
// otherwise the one the writer chooses for the markers.
#include <optional>

class BeatChart;
struct SongKeep;

// None when the chart has too few markers for a tempo.
std::optional<double> songOffsetSeconds(const BeatChart& chart, const SongKeep& keep);
