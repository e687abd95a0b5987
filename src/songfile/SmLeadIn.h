// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tempo of the beats before a read song's first marker (before its music starts), kept for
// a save after timing edits: tempo changes and stops there are written back as read, so the
// arrows there keep the places the games give them.
#include <optional>

#include "songfile/SmKeep.h"
#include "songfile/SmTiming.h"

// None when the song starts its first marker at beat 0, has no tempo change or stop before
// that marker (the walk back from the first interval gives the same), or a tempo there that
// runs back or does not read as a number.
std::optional<TimingLeadIn> leadInOf(const SongKeep& keep);
