// SPDX-License-Identifier: GPL-3.0-or-later
// A note's key rounds its beat as std::round would, however close to a half it lies, and holds
// numbers too large (or not numbers at all) to fixed keys.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "songfile/SmNoteKey.h"

namespace {

int64_t roundedKey(double beat, int32_t column)
{
    const double scaled = std::isfinite(beat) ? std::round(beat * 1.0e6) : 0.0;
    const double clamped = scaled > 1.0e15 ? 1.0e15 : (scaled < -1.0e15 ? -1.0e15 : scaled);
    return static_cast<int64_t>(clamped) * 64 + (column & 63);
}

} // namespace

TEST(NoteKey, RoundsAsTheLibraryDoesAndHoldsTheEnds)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double beats[] = {0.0, -0.0, 1.0, 4.0 / 192.0, 1.0 + 1.0 / 3.0, 2.5e-7, 5e-7, -5e-7, 4.9999999e-7,
                            std::nextafter(5e-7, 0.0), std::nextafter(5e-7, 1.0), -1.5e-6, 123456.7890125,
                            999999999.9999995, 1e9, -1e9, 1e9 + 1e-6, 1e300, -1e300, inf, -inf,
                            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min()};
    for (double beat : beats)
        for (int32_t column : {0, 3, 63, 70, -1})
            EXPECT_EQ(noteKey(beat, column), roundedKey(beat, column)) << beat << " column " << column;
    // Halves of every kind near whole rows.
    for (int64_t row = -3000; row <= 3000; ++row)
        for (double half : {-0.5, 0.5, 0.49999999, -0.49999999}) {
            const double beat = (static_cast<double>(row) + half) / 1.0e6;
            EXPECT_EQ(noteKey(beat, 1), roundedKey(beat, 1)) << beat;
        }
}
