// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The last opaque spans a frame wrote over its background (the waveform), kept with rows of that
// background with the spans on them. While the view stands still the next frame's spans are the
// same: what later drawing covered of them is put back from those rows, and no span is written
// again.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/Renderer.h"

class KeptSpans {
public:
    using Spans = std::vector<Renderer::RowSpan>;
    // What the spans were drawn from: two lists, the first drawn first on each row, in their
    // colours, over an area (device pixels) at an origin.
    struct Source {
        std::array<const Spans*, 2> lists;
        std::array<uint32_t, 2> colours;
        std::array<int, 4> area;
        int originX;
    };
    // Where a span's pixels lie in a buffer: columns from..to-1 of rows top..end-1.
    struct Placed {
        int top, end, from, to;
    };

    // Keeps the spans a pass drew from `source`, when it wrote all of them inside its area
    // (forgets them otherwise). Their rows are made again when first asked for, over the
    // background the pass drew on.
    void keep(const Source& source, bool allInArea);
    // Forgets the spans: the buffer no longer holds them.
    void forget() { kept_ = false; }
    // Whether spans drawn from `source` are the kept ones.
    bool keeps(const Source& source) const;

    // Places the kept spans in a buffer of width x height pixels, once after each keep;
    // place(span) says where a span's pixels lie.
    template <class Place>
    void placeOnce(int width, int height, Place&& place);
    // Row y of the background with the kept spans on it (placed first); background() gives
    // the background's row when this one is not made yet.
    template <class BackgroundRow>
    const uint32_t* row(int y, BackgroundRow&& background)
    {
        if (!made_[static_cast<size_t>(y)])
            make(y, background());
        return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
    }

private:
    struct Piece {
        int from, to;
        uint32_t colour;
    };
    void size(int width, int height);
    void make(int y, const uint32_t* background);

    bool kept_ = false, placed_ = false;
    std::array<Spans, 2> lists_;
    std::array<uint32_t, 2> colours_{};
    std::array<int, 4> area_{};
    int originX_ = 0;
    int width_ = 0, height_ = 0;
    // Row y's pieces are pieces_[firstPiece_[y]] up to pieces_[endPiece_[y]], in drawing order.
    std::vector<Piece> pieces_;
    std::vector<uint32_t> firstPiece_, endPiece_;
    // The rows, made as they are asked for; the memory is had at the first.
    std::vector<uint32_t> pixels_;
    std::vector<uint8_t> made_;
};

template <class Place>
void KeptSpans::placeOnce(int width, int height, Place&& place)
{
    if (placed_)
        return;
    size(width, height);
    size_t next[2] = {0, 0};
    while (next[0] < lists_[0].size() || next[1] < lists_[1].size()) {
        // The next row that has spans, its spans from the first list and then the second's.
        const int row = next[1] >= lists_[1].size() || (next[0] < lists_[0].size() && lists_[0][next[0]].row <= lists_[1][next[1]].row)
                            ? lists_[0][next[0]].row
                            : lists_[1][next[1]].row;
        const auto start = static_cast<uint32_t>(pieces_.size());
        Placed rows{0, 0, 0, 0};
        for (size_t k = 0; k < 2; ++k)
            for (; next[k] < lists_[k].size() && lists_[k][next[k]].row == row; ++next[k]) {
                const Placed at = place(lists_[k][next[k]]);
                rows = at;
                if (at.from < at.to)
                    pieces_.push_back({at.from, at.to, colours_[k]});
            }
        for (int y = std::max(rows.top, 0); y < std::min(rows.end, height_); ++y) {
            firstPiece_[static_cast<size_t>(y)] = start;
            endPiece_[static_cast<size_t>(y)] = static_cast<uint32_t>(pieces_.size());
        }
    }
    placed_ = true;
}
