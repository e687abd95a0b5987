// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/DirtyBlocks.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Keeps one bit per 32-pixel block of each row, packed into 64-bit words. A frame's drawing calls
// mark, which sets bits and widens the row range top_..bottom_-1; restore walks that range, copies
// the background over each run of set bits and clears them. reset must come first, since mark
// clips to the size it stores.
void DirtyBlocks::reset(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Rounds up twice, pixels to blocks and blocks to words: a width of 2080 gives 65 blocks and
    // so 2 words.
    wordsPerRow_ = static_cast<size_t>((width_ + BlockWidth - 1) / BlockWidth + 63) / 64;
    bits_.assign(wordsPerRow_ * static_cast<size_t>(height_), 0);
    top_ = bottom_ = 0;
}

void DirtyBlocks::mark(int left, int top, int right, int bottom)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    // An empty area must stop here, or it would widen the row range.
    if (left >= right || top >= bottom)
        return;
    if (top_ == bottom_) {
        top_ = top;
        bottom_ = bottom;
    } else {
        top_ = std::min(top_, top);
        bottom_ = std::max(bottom_, bottom);
    }
    const int first = left / BlockWidth, last = (right - 1) / BlockWidth;
    for (int y = top; y < bottom; ++y) {
        uint64_t* row = bits_.data() + static_cast<size_t>(y) * wordsPerRow_;
        for (int word = first / 64; word <= last / 64; ++word) {
            const int from = std::max(first - word * 64, 0), to = std::min(last - word * 64, 63);
            // Shifting a 64-bit value by 64 is undefined, so a span reaching bit 63 takes all
            // ones. Pixels 40..99 give blocks 1..3: upTo is 0b1111, and dropping the bits below 1
            // leaves 0b1110.
            const uint64_t upTo = to == 63 ? ~uint64_t{0} : (uint64_t{1} << (to + 1)) - 1;
            row[word] |= upTo & ~((uint64_t{1} << from) - 1);
        }
    }
}

void DirtyBlocks::restore(uint32_t* pixels, const uint32_t* background, ptrdiff_t stride)
{
    for (int y = top_; y < bottom_; ++y) {
        uint64_t* row = bits_.data() + static_cast<size_t>(y) * wordsPerRow_;
        for (size_t word = 0; word < wordsPerRow_; ++word) {
            uint64_t bits = row[word];
            row[word] = 0;
            while (bits != 0) {
                const int first = std::countr_zero(bits);
                const int count = std::countr_one(bits >> first);
                // A run that reaches bit 63 has nothing above it, and a count of 64 could not be
                // shifted.
                bits = count + first >= 64 ? 0 : bits & ~(((uint64_t{1} << count) - 1) << first);
                const int left = (static_cast<int>(word) * 64 + first) * BlockWidth;
                // The last block may overhang the row: at width 810 it spans 800..831 and is cut
                // at 810.
                const int right = std::min(left + count * BlockWidth, width_);
                const ptrdiff_t offset = static_cast<ptrdiff_t>(y) * stride + left;
                std::memcpy(pixels + offset, background + offset, static_cast<size_t>(right - left) * 4);
            }
        }
    }
    top_ = bottom_ = 0;
}
