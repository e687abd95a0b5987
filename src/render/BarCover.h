// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which rows of a column's compact bars stay visible. Zoomed far out, thousands of bars pile onto
// each other in the four columns, and each opaque bar hides what was drawn under it. The bars are
// added in the reverse of the order they are drawn in (the one drawn last first), so each learns
// which of its rows a bar drawn after it will cover anyway; only the rest need drawing, and the
// frame comes out the same pixel for pixel.
#include <cstddef>
#include <cstdint>
#include <vector>

class BarCover {
public:
    // The rows of a bar that are still seen: bit k of `rim` is row top - 1 + k of its rim (the
    // rim spans the rows top - 1 up to top + size + 1), bit k of `bar` row top + k of the bar.
    struct Visible {
        uint32_t rim = ~0u, bar = ~0u;
    };
    // The tallest bar, rim included, whose rows the masks hold.
    static constexpr int32_t MostRows = 32;

    // Starts a frame of a view `height` rows high, with nothing covered.
    void start(int32_t height);
    // The bar of `column` on the rows top..top+size-1, with a rim one pixel wider all round when
    // `rimmed`; its rows not covered by the bars added before it. An opaque bar then covers them
    // for the bars added after it. Rows outside the view are always reported as seen: drawing
    // clips them.
    Visible add(int column, int32_t top, int32_t size, bool rimmed, bool opaque);

private:
    bool covered(const std::vector<uint8_t>& rows, int column, int32_t row) const
    {
        return row >= 0 && row < height_ && rows[static_cast<size_t>(column) * static_cast<size_t>(height_) + row] != 0;
    }
    void cover(std::vector<uint8_t>& rows, int column, int32_t from, int32_t to);

    int32_t height_ = 0;
    // Per column and row: covered across the bar's width, and across the wider rim's.
    std::vector<uint8_t> bars_, rims_;
};
