// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How much a song file may hold before the reader refuses it. Real songs stay far below every
// limit (the largest real chart file is about 775 KB, with a few thousand tempo entries at
// most); input beyond them is hostile or broken, and is refused before memory grows with it.
#include <cstddef>
#include <cstdint>

namespace smlimits {

// Bytes of a song file; also bounds the longest line.
constexpr size_t MaxFileBytes = 32u << 20;
// Statements (";"-ended pieces) in a file.
constexpr size_t MaxStatements = 250'000;
// Measures of one chart.
constexpr size_t MaxMeasures = 100'000;
// Entries of all "#BPMS" statements together, and of all "#STOPS" statements together.
constexpr size_t MaxTempoEntries = 100'000;
// Bytes of the value of a header tag ("#TITLE", "#MUSIC"...) that the reader takes: real ones
// are a line of text or a file name, well under a kilobyte.
constexpr size_t MaxHeaderValueBytes = 64u << 10;
// Beat markers the tempo may create: a beat per 5 ms for 40 minutes, or a 300 BPM song of
// 27 hours. Beyond that a tempo marks nearly every sample, which no chart can use.
constexpr size_t MaxMarkers = 500'000;

}  // namespace smlimits
