// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/ReusedPixels.h"

#include <algorithm>

namespace {

// Each image holds a share of its block; Qt lets it go when the image's last copy is gone.
void dropShare(void* share) { delete static_cast<std::shared_ptr<ReusedPixels::Block>*>(share); }

}  // namespace

QImage ReusedPixels::image(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    const size_t needed = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (!block_ || block_.use_count() > 1 || block_->count < needed || block_->count / 4 > needed) {
        block_ = std::make_shared<Block>();
        // Left uninitialised on purpose: the caller draws every pixel it reads.
        block_->pixels.reset(new uint32_t[needed]);
        block_->count = needed;
    }
    auto* share = new std::shared_ptr<Block>(block_);
    return QImage(reinterpret_cast<uchar*>(block_->pixels.get()), width, height, static_cast<qsizetype>(width) * 4,
                  QImage::Format_ARGB32_Premultiplied, dropShare, share);
}
