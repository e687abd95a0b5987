// SPDX-License-Identifier: GPL-3.0-or-later
// The colour class of an arrow from the grid it was placed on and its beat.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "chart/SnapColourRule.h"

TEST(SnapColour, MenuGridsByPointIndex)
{
    // For each grid, the class of points k = 0..n of a beat; k = n is a fraction that rounds up
    // to the next beat and takes the row's last entry.
    const std::map<int, std::vector<int>> table = {
        {1, {0, 0}},
        {2, {0, 1, 1}},
        {3, {0, 2, 2, 2}},
        {4, {0, 3, 1, 3, 3}},
        {6, {0, 4, 2, 1, 2, 4, 4}},
        {8, {0, 5, 3, 5, 1, 5, 3, 5, 5}},
        {12, {0, 6, 4, 3, 2, 6, 1, 6, 2, 3, 4, 6, 6}},
        {16, {0, 7, 5, 7, 3, 7, 5, 7, 1, 7, 5, 7, 3, 7, 5, 7, 7}},
    };
    for (const auto& [n, classes] : table) {
        for (int k = 0; k < n; ++k) {
            SCOPED_TRACE("n " + std::to_string(n) + " k " + std::to_string(k));
            EXPECT_EQ(snapColourFor(n, 7.0 + static_cast<double>(k) / n), classes[k]);
        }
        // Just below the next beat: k = trunc(fraction x n + 0.5) = n.
        const double almostNext = 8.0 - 0.25 / n;
        EXPECT_EQ(snapColourFor(n, almostNext), classes[n]) << "n " << n << " k = n";
    }
}

TEST(SnapColour, OtherGridsTakeTheCoarsestNoteValueHoldingTheArrow)
{
    struct Case {
        int n;
        double beat;
        int expected;
    };
    const std::vector<Case> cases = {
        // 192-row measures: 48 points per beat.
        {48, 3.0, 0},
        {48, 3.0 + 24.0 / 48, 1},
        {48, 3.0 + 16.0 / 48, 2},
        {48, 3.0 + 12.0 / 48, 3},
        {48, 3.0 + 8.0 / 48, 4},
        {48, 3.0 + 6.0 / 48, 5},
        {48, 3.0 + 4.0 / 48, 6},
        {48, 3.0 + 3.0 / 48, 7},
        {48, 3.0 + 1.0 / 48, 7},  // finer than a 64th
        // 20-row measures: 5 points per beat, none of them on a note grid but the beat.
        {5, 2.0, 0},
        {5, 2.4, 7},
        // Measures of fewer than four rows give no grid at all: judged by the fraction alone.
        {0, 1.0, 0},
        {0, 1.0 + 4.0 / 3, 2},
        {0, 1.5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(snapColourFor(c.n, c.beat), c.expected) << "n " << c.n << " beat " << c.beat;
}

TEST(SnapColour, NonFiniteBeatStillGetsAClass)
{
    EXPECT_EQ(snapColourFor(4, std::numeric_limits<double>::quiet_NaN()), 7);
    EXPECT_EQ(snapColourFor(48, std::numeric_limits<double>::infinity()), 7);
}

TEST(SnapColour, TheReadersMemoAnswersAsTheRuleDoes)
{
    // Every place of many grids, over and over and in more kinds than the memo holds, so that
    // entries are replaced; and the beats the rule treats apart.
    SnapColourMemo memo;
    for (int pass = 0; pass < 3; ++pass)
        for (int64_t n : {0, 1, 3, 4, 5, 12, 16, 48, 64, 768})
            for (int64_t k = 0; k <= n; ++k) {
                const double beat = 7.0 + static_cast<double>(k) / static_cast<double>(n > 0 ? n : 3);
                ASSERT_EQ(memo.colourOf(n, beat), snapColourFor(n, beat)) << "n " << n << " beat " << beat;
                ASSERT_EQ(memo.colourOf(n, beat + 1.0), snapColourFor(n, beat + 1.0)) << "n " << n;
            }
    for (double beat : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -0.0, -2.75})
        EXPECT_EQ(memo.colourOf(48, beat), snapColourFor(48, beat)) << beat;
}
