// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/ViewLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// No view is taller or wider than this; a larger request is a fault of the caller.
constexpr int32_t MostPixels = 8192;

}  // namespace

ViewLayout ViewLayout::of(int32_t width, int32_t height, double pixelRatio)
{
    ViewLayout layout;
    // NaN would pass through std::clamp unchanged, so a ratio that is not finite becomes 1 before
    // any clamping.
    layout.pixelRatio_ = std::isfinite(pixelRatio) ? std::clamp(pixelRatio, 1.0, 4.0) : 1.0;
    layout.width_ = std::clamp(width, BaseWidth, MostPixels);
    layout.height_ = std::clamp(height, BaseHeight, MostPixels);
    return layout;
}

int32_t ViewLayout::scaledRow(int32_t row, int32_t fromHeight) const
{
    if (fromHeight <= 0 || fromHeight == height_)
        return row;
    // Row 100 of a view 524 tall becomes row 200 of one 1048 tall. The product is taken in double,
    // and only the result is rounded.
    return static_cast<int32_t>(std::lround(double(row) * height_ / fromHeight));
}

StageRect ViewLayout::positionBar() const
{
    // Taking stageLeft off turns a view x into a stage x. At width 994 the stage starts at 100, so
    // left is 873 here and 973 in the view.
    const int32_t left = width_ - 21 - stageLeft();
    return {left, 0, left + 20, height_ - 2};
}

int32_t ViewLayout::waveformBottom() const { return height_ + 76; }

StageRect ViewLayout::chartReadout() const { return {4 - stageLeft(), 2, 250 - stageLeft(), 2 + 4 * 24}; }

StageRect ViewLayout::measureLabels() const { return {2, 0, 88, height_}; }

StageRect ViewLayout::tempoLabels() const { return {markerRight() - 60, 0, markerRight(), height_}; }

StageRect ViewLayout::timeRuler() const { return {712, 0, positionBar().left - 2, height_}; }
