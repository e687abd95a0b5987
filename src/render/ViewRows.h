#pragma once
// Where the layers put things: whether a band of rows reaches into the view, and the music
// position an arrow's beat is drawn at.
#include <cstdint>
#include <optional>
#include <vector>

#include "chart/ChartObject.h"

namespace viewrows {

// True when the rows from first up to (not including) last, either way round, overlap the view.
bool reachesView(int64_t first, int64_t last);

// The music position of an arrow at `beat` (1.0 = the first marker). Between the markers the
// music player's mapping; past the last marker the grid goes on at the tempo of the last interval
// longer than zero, so arrows left beyond the markers keep their spacing. Nothing when there is
// no such interval to go on with.
std::optional<double> arrowPosition(const std::vector<ChartObject>& beats, double beat);

}  // namespace viewrows
