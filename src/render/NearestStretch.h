// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An image stretched to another size with the nearest texel, pixel for pixel what Qt's fast
// scaling gives, at a fraction of its cost: Qt picks each column's and each row's texel alone,
// so its choice is read once per axis from a one-pixel strip, and each row is then one gather
// (or one copy of the row above when both show the same texel row). The view's wallpaper is
// stretched over the whole back buffer at every resize.
#include <QImage>

namespace nearestStretch {

// `image` (premultiplied ARGB32) at width x height, as image.scaled(width, height,
// Qt::IgnoreAspectRatio, Qt::FastTransformation) draws it.
QImage stretched(const QImage& image, int width, int height);

}  // namespace nearestStretch
