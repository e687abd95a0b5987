// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which parts of a back buffer a frame drew over, in blocks of BlockWidth pixels of each row, so
// the next frame puts back only those parts of the background instead of the whole of it.
#include <cstddef>
#include <cstdint>
#include <vector>

class DirtyBlocks {
public:
    static constexpr int BlockWidth = 32;

    // A buffer of width x height pixels, all clean.
    void reset(int width, int height);
    // The pixels left..right-1, top..bottom-1 are drawn over; what lies outside the buffer is ignored.
    void mark(int left, int top, int right, int bottom);
    // Copies the background's pixels over every block drawn over, then counts all clean again.
    // Rows are `stride` pixels apart in both buffers.
    void restore(uint32_t* pixels, const uint32_t* background, ptrdiff_t stride);

private:
    int width_ = 0, height_ = 0;
    size_t wordsPerRow_ = 0;
    std::vector<uint64_t> bits_;
    // The rows that hold any block drawn over: top_..bottom_-1.
    int top_ = 0, bottom_ = 0;
};
