#include <algorithm>
#include <cmath>

#include "render/Renderer.h"
#include "timeline/MusicPlayer.h"
#include "timeline/PositionBar.h"

// The frame, and a red marker on the row that stands for the current position; the inner rows
// top + 1 .. top + height - 1 span the whole range.
bool PositionBar::draw()
{
    if (!shown)
        return true;
    Renderer* renderer = Renderer::instance();
    value = MusicPlayer::instance()->position();
    renderer->drawRect(left, top, left + width, top + height, alpha, red, green, blue, false);
    if (rangeEnd == rangeStart)
        return true;
    const double share = (double(value) - double(rangeStart)) / (double(rangeEnd) - double(rangeStart));
    // A position far outside the range only needs to land off the bar, not overflow.
    const double offset = std::clamp(std::trunc(share * (height - 2)), -1e6, 1e6);
    const int32_t row = static_cast<int32_t>(offset) + top + 1;
    renderer->drawLine(left + 1, row, left + width - 1, row, 255, 255, 0, 0, false);
    return true;
}
