// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An image stretched to another size with the nearest texel, pixel for pixel what Qt's fast
// scaling gives, at a fraction of its cost: Qt picks each column's and each row's texel alone,
// so its choice is read once per axis from a one-pixel strip, and each row is then one gather
// (or one copy of the row above when both show the same texel row). The view's wallpaper is
// stretched over the back buffer this way, row by row as the frame needs its rows.
#include <QImage>
#include <cstdint>
#include <vector>

namespace nearestStretch {

// `image` (premultiplied ARGB32) at width x height, as image.scaled(width, height,
// Qt::IgnoreAspectRatio, Qt::FastTransformation) draws it.
QImage stretched(const QImage& image, int width, int height);

// The same stretch without the stretched image: which texels each row shows, worked out once,
// and each row made when it is asked for.
class Stretch {
public:
    Stretch() = default;
    // An image too large to number its texels (or an empty one) stretches to transparent rows.
    Stretch(const QImage& image, int width, int height);
    int width() const { return static_cast<int>(columns_.size()); }
    int height() const { return static_cast<int>(rows_.size()); }
    // The texel row that row y (0..height-1) shows: rows showing the same one are equal.
    int sourceRow(int y) const { return rows_[static_cast<size_t>(y)]; }
    // Writes row y's width() pixels to out.
    void row(int y, uint32_t* out) const;

private:
    QImage source_;
    std::vector<int> columns_, rows_;
};

}  // namespace nearestStretch
