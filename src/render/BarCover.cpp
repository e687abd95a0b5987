// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/BarCover.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int Columns = 4;

}  // namespace

void BarCover::start(int32_t height)
{
    height_ = std::max(height, 0);
    // Row r of column c sits at c * height_ + r, the index covered() reads.
    bars_.assign(static_cast<size_t>(height_) * Columns, 0);
    rims_.assign(static_cast<size_t>(height_) * Columns, 0);
}

void BarCover::cover(std::vector<uint8_t>& rows, int column, int32_t from, int32_t to)
{
    // Without this clipping, a bar crossing the view's edge would mark rows of the neighbouring
    // column.
    from = std::max(from, 0);
    to = std::min(to, height_);
    if (from < to)
        std::fill_n(rows.begin() + static_cast<std::ptrdiff_t>(column) * height_ + from, to - from, uint8_t{1});
}

BarCover::Visible BarCover::add(int column, int32_t top, int32_t size, bool rimmed, bool opaque)
{
    Visible visible;
    // A refused bar keeps every mask bit set and covers nothing; size 30 is the largest accepted,
    // its rim filling all 32 bits.
    if (column < 0 || column >= Columns || size < 0 || size + 2 > MostRows)
        return visible;
    // A bar's width is covered by the bars and the rims on top of it; a rim's edges only by rims.
    visible.bar = 0;
    for (int32_t k = 0; k < size; ++k)
        if (!covered(bars_, column, top + k))
            visible.bar |= 1u << k;
    if (rimmed) {
        visible.rim = 0;
        for (int32_t k = 0; k < size + 2; ++k)
            if (!covered(rims_, column, top - 1 + k))
                visible.rim |= 1u << k;
    }
    // Marking waits until both masks are read, or the bar would hide itself.
    if (opaque) {
        // With top 10 and size 4, a rimmed bar marks rows 9 to 14, an unrimmed one 10 to 13.
        cover(bars_, column, rimmed ? top - 1 : top, rimmed ? top + size + 1 : top + size);
        if (rimmed)
            cover(rims_, column, top - 1, top + size + 1);
    }
    return visible;
}
