// SPDX-License-Identifier: GPL-3.0-or-later
// Putting back the background: a restore copies exactly the blocks drawn over, and the blocks an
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
