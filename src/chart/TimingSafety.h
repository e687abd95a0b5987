// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rule that keeps timing edits from losing a beat: markers keep their order (no two ever
// meet, none leaves the music) and an arrow stop stays inside the marker interval it starts in,
// ending at least one sample before the next marker. Arrows are stored by beat number, so as
// long as no marker is lost or reordered no arrow changes its beat.
#include <cstdint>
#include <vector>

#include "chart/ChartObject.h"

// The part of a drag step of the selected markers (and, with `stopsMove`, the selected stop
// ends) that breaks none of the orders above that hold now: the drag halts at a neighbour.
int64_t safeTimingStep(const std::vector<ChartObject>& beats, const std::vector<ChartObject>& stops,
                       SamplePos musicLength, int64_t samples, bool stopsMove);
// Shortens every stop that reaches the next marker after its start so it ends one sample before
// it, and drops a stop left without length. `beats` and `stops` are sorted, as start/end pairs.
void keepStopsBeforeNextMarker(const std::vector<ChartObject>& beats, std::vector<ChartObject>& stops);
