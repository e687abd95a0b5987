// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One key for a note's beat and column, so notes on the same row and column meet whatever
// rounding their beat numbers went through.
#include <cmath>
#include <cstdint>

inline int64_t noteKey(double beat, int32_t column)
{
    // Rounded half away from zero, as std::round, but inline: a read takes two keys a note. Below
    // 1e15 a number less its truncation is exact; beyond, the key is held at 1e15.
    const double scaled = beat * 1.0e6;
    int64_t row = 0;
    if (scaled > -1.0e15 && scaled < 1.0e15) {
        const auto whole = static_cast<int64_t>(scaled);
        const double rest = scaled - static_cast<double>(whole);
        row = whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
    } else if (std::isfinite(beat)) {
        row = scaled > 0.0 ? 1'000'000'000'000'000 : -1'000'000'000'000'000;
    }
    return row * 64 + (column & 63);
}
