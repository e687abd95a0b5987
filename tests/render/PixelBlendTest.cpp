// SPDX-License-Identifier: GPL-3.0-or-later
// The span blends take four or eight pixels at a time where the processor allows; every pixel
// must still come out as the one-pixel blend gives it, whatever the span's length and alignment.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/PixelBlend.h"

namespace {

// Premultiplied pixels, runs of opaque and transparent ones among them, so the blends' shortcuts
// for whole groups are taken as well as missed.
std::vector<uint32_t> pixels(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint32_t> out(count);
    for (size_t i = 0; i < count;) {
        const int kind = static_cast<int>(random() % 3);
        for (size_t run = 1 + random() % 12; run > 0 && i < count; --run, ++i) {
            const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : random() % 256;
            const auto channel = [&] { return alpha == 0 ? 0u : static_cast<uint32_t>(random() % (alpha + 1)); };
            out[i] = alpha << 24 | channel() << 16 | channel() << 8 | channel();
        }
    }
    return out;
}

}  // namespace

TEST(PixelBlend, SpansBlendEachPixelAsTheOnePixelBlend)
{
    const std::vector<uint32_t> below = pixels(200, 1);
    const std::vector<uint32_t> source = pixels(200, 2);
    for (int count : {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 33, 64, 100, 190})
        for (int offset : {0, 1, 3, 5}) {
            std::vector<uint32_t> spanned = below, expected = below;
            pixelblend::blendSpan(spanned.data() + offset, source.data() + offset, count);
            for (int i = offset; i < offset + count; ++i)
                pixelblend::blendPixel(expected[static_cast<size_t>(i)], source[static_cast<size_t>(i)]);
            EXPECT_EQ(spanned, expected) << count << " pixels from " << offset;
            for (uint32_t colour : {0x00000000u, 0x01010000u, 0x40102030u, 0x96000000u, 0xFEFEFDFCu, 0xFF123456u}) {
                std::vector<uint32_t> filled = below, each = below;
                pixelblend::blendColour(filled.data() + offset, count, colour);
                for (int i = offset; i < offset + count; ++i)
                    pixelblend::blendPixel(each[static_cast<size_t>(i)], colour);
                EXPECT_EQ(filled, each) << count << " pixels of " << std::hex << colour << " from " << offset;
            }
        }
}
