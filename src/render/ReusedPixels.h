// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pixels of an image kept from one size to the next. A window dragged larger and smaller
// makes a back buffer at every step; fresh memory of that size costs a page fault on the first
// touch of each page and a clear, although the frame draws over every pixel anyway.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <memory>

class ReusedPixels {
public:
    // A premultiplied ARGB32 image of width x height (each at least 1), its pixels left as they
    // were. The last image's pixels are reused when no image shares them any more (let the last
    // one go first), they are enough and they are not more than four times too many.
    QImage image(int width, int height);

    struct Block {
        std::unique_ptr<uint32_t[]> pixels;
        size_t count = 0;
    };

private:
    std::shared_ptr<Block> block_;
};
