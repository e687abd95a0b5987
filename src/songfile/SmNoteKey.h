// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One key for a note's beat and column, so notes on the same row and column meet whatever
// rounding their beat numbers went through.
#include <cmath>
#include <cstdint>

inline int64_t noteKey(double beat, int32_t column)
{
    const double scaled = std::isfinite(beat) ? std::round(beat * 1.0e6) : 0.0;
    const double clamped = scaled > 1.0e15 ? 1.0e15 : (scaled < -1.0e15 ? -1.0e15 : scaled);
    return static_cast<int64_t>(clamped) * 64 + (column & 63);
}
