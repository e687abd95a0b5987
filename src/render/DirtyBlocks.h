// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which parts of a back buffer a frame drew over, in blocks of BlockWidth pixels of each row, so
// the next frame puts back only those parts of the background instead of the whole of it.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class DirtyBlocks {
public:
    static constexpr int BlockWidth = 8;
    static constexpr int MostCleanBlocksCopied = 8;

    // A buffer of width x height pixels, all clean.
    void reset(int width, int height);
    // The pixels left..right-1, top..bottom-1 are drawn over; what lies outside the buffer is ignored.
    void mark(int left, int top, int right, int bottom);
    // Copies the background's pixels over every block drawn over, then counts all clean again.
    // Rows are `stride` pixels apart in both buffers. Clean blocks must hold the background
    // already: a gap of up to MostCleanBlocksCopied of them between two runs drawn over is copied
    // with them, as one copy costs less than a call for each run.
    void restore(uint32_t* pixels, const uint32_t* background, ptrdiff_t stride);
    // The same with the background given row by row: backgroundRow(y) is asked only for the rows
    // that hold a block drawn over, and returns that row's pixels.
    template <class RowOf>
    void restore(uint32_t* pixels, ptrdiff_t stride, RowOf&& backgroundRow);
    // The same for row y alone (the rows' marks are kept for the others), so a pass that writes
    // the rows in order puts each back just before it writes it, while the row is in the cache.
    template <class RowOf>
    void restoreRow(int y, uint32_t* pixels, ptrdiff_t stride, RowOf&& backgroundRow);
    // Before a restore: the blocks wholly inside left..right-1, top..bottom-1 need not be put
    // back, as what is drawn next covers them with opaque pixels.
    void forget(int left, int top, int right, int bottom);

private:
    int width_ = 0, height_ = 0;
    size_t wordsPerRow_ = 0;
    std::vector<uint64_t> bits_;
    // The rows that hold any block drawn over: top_..bottom_-1.
    int top_ = 0, bottom_ = 0;
};

template <class RowOf>
void DirtyBlocks::restore(uint32_t* pixels, ptrdiff_t stride, RowOf&& backgroundRow)
{
    for (int y = top_; y < bottom_; ++y)
        restoreRow(y, pixels, stride, backgroundRow);
    top_ = bottom_ = 0;
}

template <class RowOf>
void DirtyBlocks::restoreRow(int y, uint32_t* pixels, ptrdiff_t stride, RowOf&& backgroundRow)
{
    if (y < top_ || y >= bottom_)
        return;
    uint64_t* row = bits_.data() + static_cast<size_t>(y) * wordsPerRow_;
    // Asked for at the row's first block drawn over.
    const uint32_t* background = nullptr;
    uint32_t* line = pixels + static_cast<ptrdiff_t>(y) * stride;
    // The blocks first..end-1 waiting to be copied, runs and the short gaps between them.
    int first = 0, end = 0;
    const auto copy = [&] {
        const int left = first * BlockWidth;
        const int right = std::min(end * BlockWidth, width_);
        std::memcpy(line + left, background + left, static_cast<size_t>(right - left) * 4);
    };
    for (size_t word = 0; word < wordsPerRow_; ++word) {
        uint64_t bits = row[word];
        if (bits == 0)
            continue;
        row[word] = 0;
        if (!background)
            background = backgroundRow(y);
        while (bits != 0) {
            const int from = std::countr_zero(bits);
            const int count = std::countr_one(bits >> from);
            bits = count + from >= 64 ? 0 : bits & ~(((uint64_t{1} << count) - 1) << from);
            const int block = static_cast<int>(word) * 64 + from;
            if (end > first && block - end > MostCleanBlocksCopied)
                copy();
            if (end == first || block - end > MostCleanBlocksCopied)
                first = block;
            end = block + count;
        }
    }
    if (end > first)
        copy();
}
