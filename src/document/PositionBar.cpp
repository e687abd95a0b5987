// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/PositionBar.h"

#include <cmath>

#include "timeline/Transport.h"

PositionBar::PositionBar(Transport& transport)
    : transport_(transport)
{
}

bool PositionBar::setRange(SamplePos start, SamplePos end)
{
    rangeStart = start;
    rangeEnd = end;
    return true;
}
bool PositionBar::setShown(bool value)
{
    shown = value;
    return true;
}
SamplePos PositionBar::positionOfRow(int32_t y, SamplePos length) const
{
    const double firstInner = top + 1;
    const double lastInner = top + height - 1;
    if (lastInner <= firstInner)
        return 0;  // a bar too short to have a range of rows
    return static_cast<SamplePos>(std::trunc((y - firstInner) / (lastInner - firstInner) * length));
}

bool PositionBar::clickAt(int32_t x, int32_t y)
{
    if (!shown)
        return false;
    // Strict: the frame itself is not part of the bar.
    if (left < x && x < left + width && top < y && y < top + height) {
        transport_.seek(static_cast<uint32_t>(positionOfRow(y, transport_.length())));
    }
    return true;
}
