// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sprite cell of a texture cut, row by row, into runs of four-texel groups: transparent groups
// change nothing and are left out, opaque ones are copied, and only the rest is blended. Built
// once per cell, so drawing a sprite takes no decision per texel.
#include <cstdint>
#include <vector>

class QImage;

class SpriteRuns {
public:
    // The runs of the cell at (left, top), width x height texels, of a premultiplied ARGB32 texture.
    SpriteRuns(const QImage& texture, int left, int top, int width, int height);

    // Draws the cell with its top-left corner at (x, y) into pixels (rows `stride` pixels apart,
    // width x height), clipped to them, faded by an opacity of 0..256.
    void draw(uint32_t* pixels, int stride, int width, int height, int x, int y, int opacity256) const;

private:
    struct Run {
        int row, column, length;
    };
    // The runs never overlap, so the copies and the blends can each be drawn in one loop.
    std::vector<Run> copied_, blended_;
    std::vector<uint32_t> texels_;  // the cell, row by row
    // The texels faded by the opacity last drawn at below 256 (a translucent sprite, such as a
    // receptor, is drawn at the same opacity frame after frame): blending them is the faded draw.
    mutable std::vector<uint32_t> faded_;
    mutable int fadedOpacity_ = -1;
    const std::vector<uint32_t>& fadedTexels(int opacity256) const;
    int width_ = 0, height_ = 0;
};
