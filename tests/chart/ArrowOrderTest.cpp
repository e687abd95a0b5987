// SPDX-License-Identifier: GPL-3.0-or-later
// The sort of a slot's arrows: whichever way it takes (nothing to do, the near-order insertion,
// the full sort), it leaves the list exactly as a full sort of the same list does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "chart/ArrowOrder.h"

namespace {

ChartObject arrow(double beat, int column, NoteKind note = NoteKind::Tap)
{
    ChartObject object;
    object.kind = static_cast<int32_t>(ObjectKind::Arrow);
    object.beat = beat;
    object.column = static_cast<int8_t>(column);
    object.note = note;
    return object;
}

// Arrows in row order (by beat, then column) as a song file spells them: `rows` rows to each
// four-beat measure, a note wherever `every` says; each note gets a kind of its own so a wrong
// pick among equal keys shows.
std::vector<ChartObject> rowOrder(int rows, int measures, int every, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<ChartObject> arrows;
    const NoteKind kinds[] = {NoteKind::Tap, NoteKind::Hold, NoteKind::Roll, NoteKind::Mine};
    for (int m = 0; m < measures; ++m)
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < 4; ++column)
                if (static_cast<int>(random() % 100) < every)
                    arrows.push_back(arrow(1.0 + 4.0 * m + row * (4.0 / rows), column, kinds[random() % 4]));
    return arrows;
}

void expectAsFullSort(std::vector<ChartObject> arrows)
{
    std::vector<ChartObject> expected = arrows;
    std::sort(expected.begin(), expected.end(), arrowKeyBefore);
    sortArrowsByKey(arrows);
    ASSERT_EQ(arrows.size(), expected.size());
    for (size_t i = 0; i < arrows.size(); ++i) {
        SCOPED_TRACE(i);
        // Bit for bit, NaN included.
        EXPECT_EQ(std::memcmp(&arrows[i].beat, &expected[i].beat, sizeof(double)), 0);
        EXPECT_EQ(arrows[i].column, expected[i].column);
        EXPECT_EQ(arrows[i].note, expected[i].note);
    }
}

}  // namespace

TEST(ArrowOrder, EveryListEndsAsAFullSortLeavesIt)
{
    struct Case {
        const char* name;
        std::vector<ChartObject> arrows;
    };
    std::vector<ChartObject> shuffled = rowOrder(16, 40, 30, 3);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    std::vector<ChartObject> sorted = rowOrder(48, 20, 20, 4);
    std::sort(sorted.begin(), sorted.end(), arrowKeyBefore);
    std::vector<ChartObject> oneMoved = sorted;
    std::rotate(oneMoved.begin() + 10, oneMoved.begin() + 11, oneMoved.end() - 3);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        {"empty", {}},
        {"one arrow", {arrow(2.0, 1)}},
        {"in key order", sorted},
        {"one arrow out of place", oneMoved},
        // Column 3 of a beat comes after column 0 of the next sixteenth (10b + 3 > 10b + 2.5).
        {"row order, 16ths", rowOrder(16, 60, 40, 1)},
        {"row order, 192-row measures", rowOrder(192, 8, 10, 2)},
        // So far from key order that the insertion gives up.
        {"row order, every 192nd of every column", rowOrder(192, 4, 100, 6)},
        // 20 rows: 1.2 x 10 + 0 meets 1.0 x 10 + 2, equal keys that the full sort orders.
        {"row order with equal keys", rowOrder(20, 30, 60, 7)},
        {"shuffled", shuffled},
        {"the same arrow twice", {arrow(1.0, 0), arrow(2.0, 1, NoteKind::Mine), arrow(2.0, 1, NoteKind::Roll)}},
        {"NaN and infinite beats", {arrow(1.0, 0), arrow(nan, 1), arrow(infinity, 2), arrow(1.5, 0), arrow(-infinity, 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectAsFullSort(c.arrows);
    }
}
