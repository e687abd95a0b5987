// SPDX-License-Identifier: GPL-3.0-or-later
// The pixels kept across resizes serve the next size only when no image still shows them: an
// image held elsewhere (a presented frame, a test's copy) never changes under its holder.
#include <gtest/gtest.h>

#include <optional>

#include "render/ReusedPixels.h"

TEST(ReusedPixels, TheNextSizeReusesThePixelsOnlyWhenNoImageSharesThem)
{
    ReusedPixels kept;
    QImage image = kept.image(200, 100);
    const uchar* first = image.constBits();
    image = QImage();
    image = kept.image(190, 90);
    EXPECT_EQ(image.constBits(), first);
    EXPECT_EQ(image.size(), QSize(190, 90));
    EXPECT_EQ(image.bytesPerLine(), 190 * 4);
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);

    // A copy still shows them: the next image gets pixels of its own.
    image.fill(0xFF112233u);
    const QImage held = image;
    image = QImage();
    image = kept.image(190, 90);
    EXPECT_NE(image.constBits(), held.constBits());
    image.fill(0xFF445566u);
    EXPECT_EQ(held.pixel(5, 5), 0xFF112233u);

}

TEST(ReusedPixels, AnImageOutlivesTheKeeperOfItsPixels)
{
    std::optional<ReusedPixels> kept(std::in_place);
    QImage image = kept->image(64, 64);
    kept.reset();
    image.fill(0xFF00FF00u);
    EXPECT_EQ(image.pixel(63, 63), 0xFF00FF00u);
}
