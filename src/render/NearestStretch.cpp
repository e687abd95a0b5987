// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/NearestStretch.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace nearestStretch {

namespace {

// Which of `count` texels along one axis Qt shows at each of `size` pixels: a strip numbered
// texel by texel, stretched by Qt itself.
std::vector<int> texelsAlong(int count, int size, bool across)
{
    // Each texel's colour is its own index. Alpha stays 0xFF so the premultiplied format holds the
    // number unchanged, which leaves 24 bits for it: count must be below 1 << 24.
    QImage numbered(across ? count : 1, across ? 1 : count, QImage::Format_ARGB32_Premultiplied);
    for (int k = 0; k < count; ++k)
        numbered.setPixel(across ? k : 0, across ? 0 : k, 0xFF000000u | static_cast<uint32_t>(k));
    const QImage strip =
        numbered.scaled(across ? size : 1, across ? 1 : size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<int> texels(static_cast<size_t>(size));
    // The mask drops the alpha and leaves the index; two texels over four pixels give 0, 0, 1, 1.
    // The cap at count - 1 keeps later lookups inside the source.
    for (int k = 0; k < size; ++k)
        texels[static_cast<size_t>(k)] =
            std::min(static_cast<int>(strip.pixel(across ? k : 0, across ? 0 : k) & 0xFFFFFFu), count - 1);
    return texels;
}

}  // namespace

QImage stretched(const QImage& image, int width, int height)
{
    // Must match the constructor's test: a size refused only there would come out transparent
    // here.
    if (image.isNull() || width <= 0 || height <= 0 || image.width() >= (1 << 24) || image.height() >= (1 << 24))
        return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const Stretch stretch(image, width, height);
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(result.scanLine(y));
        // All rows share one column table, so an equal source row means equal pixels. Going top
        // down, row y - 1 is already written.
        if (y > 0 && stretch.sourceRow(y) == stretch.sourceRow(y - 1))
            std::memcpy(line, result.constScanLine(y - 1), static_cast<size_t>(width) * 4);
        else
            stretch.row(y, line);
    }
    return result;
}

// Negative sizes become empty tables, since a cast to size_t would make them huge.
Stretch::Stretch(const QImage& image, int width, int height)
    : columns_(static_cast<size_t>(std::max(width, 0)), -1)
    , rows_(static_cast<size_t>(std::max(height, 0)), -1)
{
    if (image.isNull() || width <= 0 || height <= 0 || image.width() >= (1 << 24) || image.height() >= (1 << 24))
        return;
    source_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    columns_ = texelsAlong(source_.width(), width, true);
    rows_ = texelsAlong(source_.height(), height, false);
}

void Stretch::row(int y, uint32_t* out) const
{
    const int texelRow = rows_[static_cast<size_t>(y)];
    // Still -1 from the constructor's early return, when source_ is null and has no scanline to
    // read.
    if (texelRow < 0) {
        std::fill(out, out + width(), 0u);
        return;
    }
    const auto* texels = reinterpret_cast<const uint32_t*>(source_.constScanLine(texelRow));
    const int* column = columns_.data();
    for (int x = 0, end = width(); x < end; ++x)
        out[x] = texels[column[x]];
}

}  // namespace nearestStretch
