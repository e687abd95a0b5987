// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/KeptSpans.h"

#include <algorithm>
#include <cstring>

// Copies what a pass drew from, so a later source can be compared with it by value, and builds
// rows of background with those spans on request. Each keep makes placeOnce due again; that calls
// size and fills the rows' piece ranges, which make then reads.
void KeptSpans::keep(const Source& source, bool allInArea)
{
    kept_ = allInArea;
    placed_ = false;
    if (!kept_)
        return;
    for (size_t k = 0; k < 2; ++k)
        lists_[k] = *source.lists[k];
    colours_ = source.colours;
    area_ = source.area;
    originX_ = source.originX;
}

bool KeptSpans::keeps(const Source& source) const
{
    // The cheap comparisons come first, so the span lists are compared only when all else matches.
    return kept_ && source.colours == colours_ && source.area == area_ && source.originX == originX_ &&
           *source.lists[0] == lists_[0] && *source.lists[1] == lists_[1];
}

void KeptSpans::size(int width, int height)
{
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        // Another buffer's size: the rows' memory is had again when the first is made.
        std::vector<uint32_t>().swap(pixels_);
    }
    pieces_.clear();
    firstPiece_.assign(static_cast<size_t>(height_), 0);
    endPiece_.assign(static_cast<size_t>(height_), 0);
    // Rows made for earlier spans count as unmade, even when the pixel memory is reused.
    made_.assign(static_cast<size_t>(height_), 0);
}

void KeptSpans::make(int y, const uint32_t* background)
{
    const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    if (pixels_.size() != pixels)
        pixels_.resize(pixels);
    uint32_t* line = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
    std::memcpy(line, background, static_cast<size_t>(width_) * 4);
    // Later pieces overwrite earlier ones, so the second list's colour wins where they overlap.
    for (uint32_t k = firstPiece_[static_cast<size_t>(y)]; k < endPiece_[static_cast<size_t>(y)]; ++k)
        std::fill(line + pieces_[k].from, line + pieces_[k].to, pieces_[k].colour);
    made_[static_cast<size_t>(y)] = 1;
}
