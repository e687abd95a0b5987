// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/DirtyBlocks.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Holds one bit per block of BlockWidth pixels, packed in 64-bit words with each row starting on a
// word of its own, plus the row range top_..bottom_-1 outside which no bit is set. Marking sets
// bits and widens the range, forgetting clears bits but leaves the range as it is, and a full
// restore copies the marked blocks and empties both. A reset has to come first, as marks are
// clipped to its size.
void DirtyBlocks::reset(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Both divisions round up: 1001 pixels make 126 blocks, which take 2 words.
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
    if (left >= right || top >= bottom)
        return;
    if (top_ == bottom_) {
        top_ = top;
        bottom_ = bottom;
    } else {
        top_ = std::min(top_, top);
        bottom_ = std::max(bottom_, bottom);
    }
    // The right edge is exclusive, hence right - 1: pixels 10..16 touch blocks 1 and 2, giving the
    // mask 0b110.
    const int first = left / BlockWidth, last = (right - 1) / BlockWidth;
    const int firstWord = first / 64, lastWord = last / 64;
    const auto maskOf = [&](int word) {
        const int from = std::max(first - word * 64, 0), to = std::min(last - word * 64, 63);
        // Shifting a 64-bit value by 64 is undefined, so a run reaching bit 63 takes all ones
        // instead.
        const uint64_t upTo = to == 63 ? ~uint64_t{0} : (uint64_t{1} << (to + 1)) - 1;
        return upTo & ~((uint64_t{1} << from) - 1);
    };
    // Most marks fall in one word of their rows: its bits are worked out once.
    if (firstWord == lastWord) {
        const uint64_t mask = maskOf(firstWord);
        for (int y = top; y < bottom; ++y)
            bits_[static_cast<size_t>(y) * wordsPerRow_ + static_cast<size_t>(firstWord)] |= mask;
        return;
    }
    for (int y = top; y < bottom; ++y) {
        uint64_t* row = bits_.data() + static_cast<size_t>(y) * wordsPerRow_;
        for (int word = firstWord; word <= lastWord; ++word)
            row[word] |= maskOf(word);
    }
}

void DirtyBlocks::restore(uint32_t* pixels, const uint32_t* background, ptrdiff_t stride)
{
    restore(pixels, stride, [&](int y) { return background + static_cast<ptrdiff_t>(y) * stride; });
}

void DirtyBlocks::forget(int left, int top, int right, int bottom)
{
    // Narrower than a block, it holds none, unless it reaches the short block at the edge.
    if (right - left < BlockWidth && right < width_)
        return;
    // Rows outside the range have no bits to clear, and the range also keeps y inside the buffer.
    top = std::max(top, top_);
    bottom = std::min(bottom, bottom_);
    // Only whole blocks; the last block ends at the buffer's edge.
    const int first = (std::max(left, 0) + BlockWidth - 1) / BlockWidth;
    // Rounds inwards, the opposite of mark: for 3..29 only blocks 1 and 2 are cleared, as 0 and 3
    // are partly uncovered.
    const int end = right >= width_ ? (width_ + BlockWidth - 1) / BlockWidth : right / BlockWidth;
    if (first >= end || top >= bottom)
        return;
    for (int y = top; y < bottom; ++y) {
        uint64_t* row = bits_.data() + static_cast<size_t>(y) * wordsPerRow_;
        for (int word = first / 64; word <= (end - 1) / 64; ++word) {
            const int from = std::max(first - word * 64, 0), to = std::min(end - 1 - word * 64, 63);
            const uint64_t upTo = to == 63 ? ~uint64_t{0} : (uint64_t{1} << (to + 1)) - 1;
            row[word] &= ~(upTo & ~((uint64_t{1} << from) - 1));
        }
    }
}
