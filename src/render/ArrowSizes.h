// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How big an arrow is drawn when the zoom brings arrows closer than their own height: full size
// while the nearest arrow row above and below is at least 64 rows away, a smaller arrow down to
// 16 rows, and below that a compact bar in the arrow's colour, so a dense phrase stays readable
// instead of piling into overlapping sprites.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "chart/ChartObject.h"
#include "render/BarCover.h"

class Renderer;

namespace arrowsizes {

inline constexpr int32_t FullSize = 64;
inline constexpr int32_t SmallestArrow = 16;
// Half the width of a compact bar, a little narrower than a hold's body; its rim is a pixel wider.
inline constexpr int32_t BarHalfWidth = 22;
// Rows of an arrow that is not drawn (no place in the song, or no column); it is no neighbour.
inline constexpr int32_t NotDrawn = INT32_MIN;

// For each arrow, the distance in rows to the nearest other row holding an arrow, before or after
// it in the list (arrows on the same row, a jump, are no neighbours; FullSize when there is none).
// The list is in song order, as the chart keeps it; out of order (while a drag lasts) the result
// is only less exact.
void nearestGaps(const std::vector<int32_t>& rows, std::vector<int32_t>& gaps);

// The size an arrow is drawn at for a gap: FullSize, a multiple of 8 from 16 to 56, or below
// SmallestArrow the height of a compact bar (2 to 12).
inline int32_t sizeForGap(int32_t gap)
{
    if (gap >= FullSize)
        return FullSize;
    if (gap >= SmallestArrow)
        return gap / 8 * 8;
    // Bars keep two rows between them where they can.
    return std::clamp(gap - 2, 2, 12);
}

// The rows above and below its row that an arrow of that size covers: what the mouse grabs.
inline int32_t halfHeight(int32_t size) { return size >= SmallestArrow ? size / 2 : std::max(size / 2, 3); }

// Below SmallestArrow a note is drawn as a compact bar: on the rows row - size / 2 up to
// row - size / 2 + size, with a dark rim around it when it is taller than 2 (barIsRimmed), and
// hiding what lies under it unless it is a fake (barIsOpaque).
inline bool isBar(int32_t size) { return size < SmallestArrow; }
inline bool barIsRimmed(int32_t size) { return size > 2; }
inline bool barIsOpaque(const ChartObject& note) { return note.note != NoteKind::Fake; }

// A note's head at its row at that size: notekindart::drawHead at full size, the arrow (and the
// marks of mines, lifts and fakes) scaled down, or a bar in the arrow's colour, of which only the
// rows `visible` holds are drawn (the rest are covered by bars drawn later).
void drawHead(Renderer& renderer, const ChartObject& note, int32_t x, int32_t row, int32_t direction, int32_t colour,
              int32_t size, BarCover::Visible visible = {});

}  // namespace arrowsizes
