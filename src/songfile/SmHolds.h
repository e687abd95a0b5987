// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Holds and rolls as a song file spells them: a head ("2" or "4") and a later "3" in its column.
#include <vector>

#include "songfile/SmKeep.h"

// The notes of a chart with every end joined to its head, in row order; ends are not listed on
// their own. Files spell holds oddly, and these are read the way a player would meet them:
// - an end belongs to the latest head of its column that is still open;
// - a head that no end closes (none follows, or a later head of the column takes the end) is a
//   tap, "1";
// - an end with no open head is dropped: it marks nothing.
std::vector<KeptNote> joinHoldEnds(const std::vector<SongNote>& notes);
