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
    // Each texel's colour is its own index, so the stretched strip can be read back as a list of
    // indices. Full alpha keeps premultiplication from altering the number.
    QImage numbered(across ? count : 1, across ? 1 : count, QImage::Format_ARGB32_Premultiplied);
    for (int k = 0; k < count; ++k)
        numbered.setPixel(across ? k : 0, across ? 0 : k, 0xFF000000u | static_cast<uint32_t>(k));
    const QImage strip =
        numbered.scaled(across ? size : 1, across ? 1 : size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Two texels stretched to four pixels, for example, read back as 0, 0, 1, 1.
    std::vector<int> texels(static_cast<size_t>(size));
    for (int k = 0; k < size; ++k)
        texels[static_cast<size_t>(k)] =
            std::min(static_cast<int>(strip.pixel(across ? k : 0, across ? 0 : k) & 0xFFFFFFu), count - 1);
    return texels;
}

}  // namespace

QImage stretched(const QImage& image, int width, int height)
{
    // An index has only the 24 colour bits to live in, so larger images go through Qt directly, as
    // do null images and empty sizes.
    if (image.isNull() || width <= 0 || height <= 0 || image.width() >= (1 << 24) || image.height() >= (1 << 24))
        return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // One 32-bit word per texel is what the casts and the four-byte copies below rely on.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<int> columns = texelsAlong(source.width(), width, true);
    const std::vector<int> rows = texelsAlong(source.height(), height, false);
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(result.scanLine(y));
        // When enlarging, neighbouring rows often show the same texel row, and the finished row
        // above is then already right. Row 0 has none above it.
        if (y > 0 && rows[static_cast<size_t>(y)] == rows[static_cast<size_t>(y) - 1]) {
            std::memcpy(line, result.constScanLine(y - 1), static_cast<size_t>(width) * 4);
            continue;
        }
        const auto* texels = reinterpret_cast<const uint32_t*>(source.constScanLine(rows[static_cast<size_t>(y)]));
        for (int x = 0; x < width; ++x)
            line[x] = texels[columns[static_cast<size_t>(x)]];
    }
    return result;
}

}  // namespace nearestStretch
