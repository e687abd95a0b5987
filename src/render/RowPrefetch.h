// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asks for the pixels of a back buffer's row before they are drawn over. At 4K the buffer is far
// larger than the caches, and a small picture (a label, a bar) drawn row by row waits on each row's
// pixels in turn; asked for a few rows ahead, they arrive while the rows before them are drawn.
#include <cstdint>

namespace rowprefetch {

// Rows asked for ahead of the one being drawn.
inline constexpr int RowsAhead = 8;

// The cache lines holding count pixels from pixels; `forWriting` when they are only written.
inline void ask(const uint32_t* pixels, int count, bool forWriting)
{
    constexpr int PixelsPerLine = 16;
    for (int i = 0; i < count; i += PixelsPerLine) {
        if (forWriting)
            __builtin_prefetch(pixels + i, 1);
        else
            __builtin_prefetch(pixels + i, 0);
    }
    if (count > 0) {
        if (forWriting)
            __builtin_prefetch(pixels + count - 1, 1);
        else
            __builtin_prefetch(pixels + count - 1, 0);
    }
}

}  // namespace rowprefetch
