// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/PositionBarLayer.h"

#include <algorithm>
#include <cmath>

#include "document/MusicPlayer.h"
#include "document/PositionBar.h"
#include "render/Renderer.h"

PositionBarLayer::PositionBarLayer(Renderer& renderer, PositionBar& bar, const MusicPlayer& music)
    : renderer_(renderer)
    , bar_(bar)
    , music_(music)
{
}

// The inner rows top + 1 .. top + height - 1 span the whole range.
bool PositionBarLayer::draw()
{
    PositionBar& bar = bar_;
    if (!bar.shown)
        return true;
    bar.value = music_.position();
    renderer_.drawRect(bar.left, bar.top, bar.left + bar.width, bar.top + bar.height, bar.alpha, bar.red, bar.green,
                       bar.blue, false);
    if (bar.rangeEnd == bar.rangeStart)
        return true;
    const double share =
        (double(bar.value) - double(bar.rangeStart)) / (double(bar.rangeEnd) - double(bar.rangeStart));
    // A position far outside the range only needs to land off the bar, not overflow.
    const double offset = std::clamp(std::trunc(share * (bar.height - 2)), -1e6, 1e6);
    const int32_t row = static_cast<int32_t>(offset) + bar.top + 1;
    renderer_.drawLine(bar.left + 1, row, bar.left + bar.width - 1, row, 255, 255, 0, 0, false);
    return true;
}
