// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the note kinds beside plain taps are drawn: the bodies and ends of holds and rolls, mines,
// and the marks of lifts and fakes, from the note-kind sheet.
#include <cstdint>

#include "chart/ChartObject.h"

class Renderer;

namespace notekindart {

// Half the width of a body, centred on its column.
inline constexpr int32_t BodyHalfWidth = 24;

// The body of a hold or roll from its head's row down to its end's row in the column centred on
// x, cut to the view wherever the head or the end lies; a roll's stripes are fixed to its head,
// so they scroll with it. The end's cap is drawn when it reaches the view.
void drawBody(Renderer& renderer, NoteKind kind, int32_t x, int64_t headRow, int64_t endRow);

// A note's head at its row: a mine's own symbol, or the arrow (with the lift or the fake mark
// over it).
void drawHead(Renderer& renderer, const ChartObject& note, int32_t x, int32_t row, int32_t direction, int32_t colour);

}  // namespace notekindart
