// SPDX-License-Identifier: GPL-3.0-or-later
// Putting back the background: a restore copies the blocks drawn over, and the blocks an
// opaque drawing is about to cover wholly are left out (a block it covers in part is not).
#include <gtest/gtest.h>

#include <vector>

#include "render/DirtyBlocks.h"

TEST(DirtyBlocks, ARestoreCopiesTheBlocksDrawnOverLessTheWholeBlocksForgotten)
{
    constexpr int Block = DirtyBlocks::BlockWidth;
    // The last block is cut short by the buffer's edge.
    constexpr int Width = 5 * Block - 3, Height = 3;
    DirtyBlocks blocks;
    blocks.reset(Width, Height);
    blocks.mark(0, 0, Width, 1);
    blocks.mark(1, 1, 4 * Block - 1, 3);
    blocks.forget(4 * Block, 0, Width, 1);     // the short last block, to the edge
    blocks.forget(Block / 2, 1, 99 * Block, 2);  // block 0 only in part
    blocks.forget(0, 2, 2 * Block + 1, 3);     // blocks 0 and 1, block 2 in part

    std::vector<uint32_t> pixels(Width * Height, 1), background(Width * Height, 0);
    std::vector<int> rowsAsked;
    blocks.restore(pixels.data(), Width, [&](int y) {
        rowsAsked.push_back(y);
        return background.data() + y * Width;
    });
    EXPECT_EQ(rowsAsked, (std::vector<int>{0, 1, 2}));
    const auto restored = [&](int x, int y) { return pixels[static_cast<size_t>(y * Width + x)] == 0; };
    for (int x = 0; x < Width; ++x) {
        SCOPED_TRACE("x " + std::to_string(x));
        EXPECT_EQ(restored(x, 0), x < 4 * Block);
        EXPECT_EQ(restored(x, 1), x < Block);
        EXPECT_EQ(restored(x, 2), x >= 2 * Block && x < 4 * Block);
    }

    // Everything counts as clean again: the next restore copies nothing and asks for no row.
    std::fill(pixels.begin(), pixels.end(), 1u);
    rowsAsked.clear();
    blocks.restore(pixels.data(), Width, [&](int y) {
        rowsAsked.push_back(y);
        return background.data() + y * Width;
    });
    EXPECT_TRUE(rowsAsked.empty());
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 1u), Width * Height);
}

// Clean blocks hold the background already, so runs drawn over with a short clean gap between
// them are put back in one copy, gap and all; a longer gap is left alone. Runs in different words
// of the row's bits join the same way.
TEST(DirtyBlocks, AShortCleanGapBetweenTwoRunsIsCopiedWithThem)
{
    constexpr int Block = DirtyBlocks::BlockWidth, Gap = DirtyBlocks::MostCleanBlocksCopied;
    constexpr int Width = 200 * Block - 5;
    constexpr int Apart = 2 * Gap + 3;  // after block Gap + 1, a gap of Gap + 1 blocks
    DirtyBlocks blocks;
    blocks.reset(Width, 1);
    blocks.mark(0, 0, Block, 1);
    blocks.mark((Gap + 1) * Block, 0, (Gap + 2) * Block - 3, 1);
    blocks.mark(Apart * Block + 2, 0, Apart * Block + 3, 1);
    blocks.mark(62 * Block, 0, 63 * Block, 1);
    blocks.mark(66 * Block, 0, 67 * Block, 1);
    blocks.mark(Width - 1, 0, Width, 1);

    std::vector<uint32_t> pixels(Width, 1), background(Width, 0);
    blocks.restore(pixels.data(), background.data(), Width);
    for (int x = 0; x < Width; ++x) {
        const int block = x / Block;
        const bool copied = block <= Gap + 1 || block == Apart || (block >= 62 && block <= 66) || block == 199;
        EXPECT_EQ(pixels[static_cast<size_t>(x)] == 0, copied) << "x " << x;
    }
}
