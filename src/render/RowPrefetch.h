// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asks for pixels of the back buffer before they are drawn over. A large view's buffer is many
// times the cache, a small picture (a label, a compact bar) lands on rows no pass of the frame
// brought in lately, and its rows lie too far apart for the hardware to guess the next one:
// asked for a little ahead, they arrive while what comes before them is drawn.
#include <cstdint>

namespace rowprefetch {

// Rows asked for ahead of the one being drawn.
inline constexpr int RowsAhead = 4;

// The cache lines holding count pixels from pixels.
inline void ask(const uint32_t* pixels, int count)
{
    constexpr int PixelsPerLine = 16;
    for (int i = 0; i < count; i += PixelsPerLine)
        __builtin_prefetch(pixels + i, 1);
    if (count > 0)
        __builtin_prefetch(pixels + count - 1, 1);
}

}  // namespace rowprefetch
