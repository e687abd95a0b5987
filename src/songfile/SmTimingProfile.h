// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing one marker interval with a tempo profile: an entry at each of its fractional beats,
// and a negative stop for each stretch the games skip.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "chart/TempoProfile.h"
#include "songfile/SmTimingParts.h"

namespace smtiming {

// The entries of one interval with a tempo profile, from the marker at `startAt` (negative: the
// first interval, whose start the offset places; `leadSpb` then walks back to beat 0).
struct ProfiledRun {
    bool ok = false;
    std::vector<std::string> items; // "beat=bpm", in order
    std::vector<WrittenPiece> pieces;
    std::vector<std::pair<double, std::string>> skipStops; // beat, "beat=seconds"
    double offsetPos = 0;
    std::string offsetText;
    double startAt = 0; // where the interval's first marker lands
    double endAt = 0;   // where the next marker lands
};

// The interval from marker `j`, whose stops take `stopTime[j]` as written; `moving` is each
// interval's moving time.
ProfiledRun chooseProfiledRun(const std::vector<int64_t>& markers, const std::vector<double>& stopTime,
                              const std::vector<int64_t>& moving, size_t j, double startAt, int64_t firstBeat,
                              const TempoProfile& profile);

}  // namespace smtiming
