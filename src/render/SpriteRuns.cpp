// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/SpriteRuns.h"

#include <QImage>
#include <algorithm>
#include <cstring>

#include "render/PixelBlend.h"

namespace {

// Texels are looked at four at a time, the width pixelblend::blendSpan works in.
constexpr int Group = 4;

// Transparent groups make no run, opaque ones are copied and mixed ones are blended.
enum class GroupKind { Transparent, Opaque, Mixed };

// Transparent wants every texel to be 0 as a whole, which in premultiplied form is the same as
// alpha 0. The count is at least 1, so a group can't pass both tests.
GroupKind kindOf(const uint32_t* texels, int count)
{
    bool transparent = true, opaque = true;
    for (int i = 0; i < count; ++i) {
        transparent = transparent && texels[i] == 0;
        opaque = opaque && pixelblend::alphaOf(texels[i]) == 255;
    }
    return transparent ? GroupKind::Transparent : opaque ? GroupKind::Opaque : GroupKind::Mixed;
}

}  // namespace

// The cell must lie inside the texture, as nothing here clips it. Its texels are copied, so
// drawing doesn't need the texture again.
SpriteRuns::SpriteRuns(const QImage& texture, int left, int top, int width, int height)
    : width_(width)
    , height_(height)
{
    texels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        uint32_t* line = texels_.data() + static_cast<size_t>(row) * width;
        std::memcpy(line, reinterpret_cast<const uint32_t*>(texture.constScanLine(top + row)) + left,
                    static_cast<size_t>(width) * 4);
        // Neighbouring groups of a kind make one run; transparent groups make none.
        GroupKind last = GroupKind::Transparent;
        // A width that isn't a multiple of four ends in a shorter group: 10 texels give groups of
        // 4, 4 and 2. If they are opaque, opaque and mixed, the row gets a copied run of 8 at
        // column 0 and a blended run of 2 at column 8.
        for (int column = 0; column < width; column += Group) {
            const int count = std::min(Group, width - column);
            const GroupKind kind = kindOf(line + column, count);
            if (kind != GroupKind::Transparent) {
                std::vector<Run>& runs = kind == GroupKind::Opaque ? copied_ : blended_;
                // Since last restarts as transparent on each row, a match means the list's last
                // run ends just where this group begins, so runs never cross rows.
                if (kind == last)
                    runs.back().length += count;
                else
                    runs.push_back({row, column, count});
            }
            last = kind;
        }
    }
}

// Keeps the texels of one opacity only; the reference holds that fade until a call with another
// opacity refills it. An opacity of 128 gives a fade of 128 * 255 >> 8 = 127.
const std::vector<uint32_t>& SpriteRuns::fadedTexels(int opacity256) const
{
    if (fadedOpacity_ != opacity256) {
        // The fade pixelblend::blendSpanFaded applies to each texel before it blends it.
        const auto fade = static_cast<uint32_t>(opacity256 * 255 >> 8);
        faded_.resize(texels_.size());
        for (size_t i = 0; i < texels_.size(); ++i)
            faded_[i] = pixelblend::byteMul(texels_[i], fade);
        fadedOpacity_ = opacity256;
    }
    return faded_;
}

void SpriteRuns::draw(uint32_t* pixels, int stride, int width, int height, int x, int y, int opacity256) const
{
    if (opacity256 <= 0)
        return;
    // Faded, every texel is blended; the texels' premultiplied channels never pass their alpha,
    // so the faded ones blend as blendSpanFaded blends the texels.
    const uint32_t* const texels = opacity256 < 256 ? fadedTexels(opacity256).data() : texels_.data();
    const auto source = [this, texels](const Run& run, int offset) {
        return texels + static_cast<ptrdiff_t>(run.row) * width_ + run.column + offset;
    };
    // The common case, a sprite wholly in view at full opacity, needs no clipping.
    if (opacity256 >= 256 && x >= 0 && y >= 0 && x + width_ <= width && y + height_ <= height) {
        uint32_t* const origin = pixels + static_cast<ptrdiff_t>(y) * stride + x;
        for (const Run& run : copied_)
            std::copy_n(source(run, 0), run.length, origin + static_cast<ptrdiff_t>(run.row) * stride + run.column);
        for (const Run& run : blended_)
            pixelblend::blendSpan(origin + static_cast<ptrdiff_t>(run.row) * stride + run.column, source(run, 0),
                                  run.length);
        return;
    }
    // Clips each run to the buffer; below full opacity the copied runs are blended too, as their
    // faded texels are no longer opaque.
    for (const std::vector<Run>* runs : {&copied_, &blended_}) {
        for (const Run& run : *runs) {
            const int row = y + run.row;
            if (row < 0 || row >= height)
                continue;
            const int from = std::max(x + run.column, 0);
            const int to = std::min(x + run.column + run.length, width);
            if (from >= to)
                continue;
            uint32_t* destination = pixels + static_cast<ptrdiff_t>(row) * stride + from;
            // Skips the texels cut off at the left: a run of 8 at column 0 with x = -3 draws
            // pixels 0..4 from offset 3.
            const uint32_t* texels = source(run, from - (x + run.column));
            if (runs == &copied_ && opacity256 >= 256)
                std::copy_n(texels, to - from, destination);
            else
                pixelblend::blendSpan(destination, texels, to - from);
        }
    }
}
