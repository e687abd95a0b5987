// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The narrow bar at the right edge of the view that shows where the position lies in the song.
#include <cstdint>

#include "base/Types.h"

class Transport;

class PositionBar {
public:
    explicit PositionBar(Transport& transport);
    PositionBar(const PositionBar&) = delete;
    PositionBar& operator=(const PositionBar&) = delete;

    bool setRange(SamplePos start, SamplePos end);
    bool setShown(bool shown);
    // A press on an inner row seeks the music to the position the row stands for.
    bool clickAt(int32_t x, int32_t y);
    // The position a click on an inner row stands for: the rows top + 1 .. top + height - 1 span
    // 0 .. length.
    SamplePos positionOfRow(int32_t y, SamplePos length) const;

    bool shown = false;
    SamplePos rangeStart = 0;
    SamplePos rangeEnd = 100;
    SamplePos value = 0;
    int32_t width = 20;
    int32_t height = 0;
    int32_t left = 773;
    int32_t top = 0;
    int32_t alpha = 255;
    int32_t red = 255;
    int32_t green = 255;
    int32_t blue = 255;

private:
    Transport& transport_;
};
