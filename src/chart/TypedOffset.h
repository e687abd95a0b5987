// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A typed offset: the song's beat 0 moves, and with it every marker and stop, by the same number
// of samples, as the games play a new "#OFFSET". The arrows keep their beats.
#include <cstdint>
#include <string>

class BeatChart;

// Moves every marker and stop by `samples` (later when positive) as one edit. Refused (false, the
// chart unchanged, `refusal` saying why) when a marker would leave the music, since it would be lost.
bool shiftAllTiming(BeatChart& chart, int64_t samples, long long musicLength, std::string& refusal);
