// SPDX-License-Identifier: GPL-3.0-or-later
// The wallpaper's stretch over the back buffer is Qt's fast scaling, pixel for pixel, at any size.
#include <gtest/gtest.h>

#include <QImage>

#include "render/NearestStretch.h"

TEST(NearestStretch, EachSizeIsPixelForPixelQtsFastScaling)
{
    // Every texel its own colour, some of them translucent, on a texture that is not square.
    QImage texture(64, 32, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x)
            texture.setPixel(x, y, qPremultiply(qRgba(x * 4, y * 8, (x * y) % 256, (x + y) % 3 == 0 ? 100 : 255)));
    for (const QSize size : {QSize(794, 524), QSize(1, 1), QSize(63, 31), QSize(65, 33), QSize(1900, 1060),
                             QSize(3840, 2160), QSize(1588, 1048), QSize(7, 8192), QSize(30, 10)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        const QImage expected = texture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(nearestStretch::stretched(texture, size.width(), size.height()) == expected);
    }
}
