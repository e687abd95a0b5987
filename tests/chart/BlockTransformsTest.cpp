// SPDX-License-Identifier: GPL-3.0-or-later
// The block transforms on small charts: the selected arrows before and after.
#include <functional>

#include "chart/BlockTransforms.h"
#include "support/WorkspaceSession.h"

namespace {

struct Arrow {
    int column;
    double beat;
    bool selected;
};

// A case's done flag stands for two things at once: the transform's return value and whether the
// content counter changed. Refused moves are the only rows that set it to false.
struct TransformCase {
    const char* what;
    std::vector<Arrow> before;
    std::function<bool(BeatChart&)> transform;
    std::vector<std::string> after; // "column@beat" in chart order
    bool done = true;
};

}  // namespace

TEST(BlockTransforms, EachTransformOnASmallChart)
{
    using namespace blocktransform;
    // Only moveSelected can refuse. The other two adapters return true themselves, so for them the
    // flag really tests the edit counter.
    auto move = [](double beats) { return [beats](BeatChart& c) { return moveSelected(c, beats); }; };
    auto remap = [](ColumnMap map) { return [map](BeatChart& c) { remapSelected(c, map); return true; }; };
    auto quantize = [](uint32_t n) { return [n](BeatChart& c) { quantizeSelected(c, n); return true; }; };
    // Expected arrows are sorted by beat, then column, so a remap can reorder them: Mirror sends
    // 0@2 to 3@2, which then follows 1@2. A refused move is refused whole: 1.25 - 0.5 = 0.75 lies
    // before beat 1, so the arrow on beat 4 stays too. Quantizing with n = 2 rounds 4.4 x 2 = 8.8
    // and 4.6 x 2 = 9.2 both to 9, beat 4.5, where one arrow remains.
    const TransformCase cases[] = {
        {"later by a 16th", {{0, 2, true}, {1, 3, false}}, move(0.25), {"0@2.25", "1@3"}},
        {"earlier by an 8th", {{0, 2, true}, {3, 2.5, true}}, move(-0.5), {"0@1.5", "3@2"}},
        {"onto an unselected arrow: one stays", {{2, 2, true}, {2, 3, false}}, move(1), {"2@3"}},
        {"before beat 1: refused", {{0, 1.25, true}, {1, 4, true}}, move(-0.5), {"0@1.25", "1@4"}, false},
        {"onto beat 1 exactly", {{0, 1.5, true}}, move(-0.5), {"0@1"}},
        {"past the last marker (8): refused", {{0, 7.75, true}}, move(0.5), {"0@7.75"}, false},
        {"mirror swaps left and right", {{0, 2, true}, {1, 2, true}, {2, 3, true}, {3, 3, false}}, remap(Mirror),
         {"1@2", "3@2", "2@3", "3@3"}},
        {"flip swaps up and down", {{0, 2, true}, {1, 2, true}, {2, 3, true}}, remap(Flip), {"0@2", "2@2", "1@3"}},
        {"both", {{0, 2, true}, {1, 3, true}}, remap(MirrorAndFlip), {"3@2", "2@3"}},
        {"quantize to 4ths", {{0, 2.2, true}, {1, 2.6, true}, {2, 3.4, false}}, quantize(1), {"0@2", "1@3", "2@3.4"}},
        {"quantize to 8ths merges a pair", {{3, 4.4, true}, {3, 4.6, true}}, quantize(2), {"3@4.5"}},
    };
    for (const TransformCase& c : cases) {
        WorkspaceSession s(44100 * 10);
        s.song(8, 120.0);
        for (const Arrow& a : c.before)
            s.arrowAt(a.column, a.beat);
        // Arrows are found by column and beat, not by index, so the table need not be in chart
        // order. Beats are compared exactly, which needs the stored value to be the very double in
        // the table.
        for (const Arrow& a : c.before)
            for (ChartObject& arrow : s.chart().currentArrows())
                if (arrow.beat == a.beat && arrow.column == a.column)
                    arrow.selected = a.selected;
        const uint64_t edits = s.chart().contentEdits;
        EXPECT_EQ(c.transform(s.chart()), c.done) << c.what;
        EXPECT_EQ(s.arrows(), c.after) << c.what;
        EXPECT_EQ(s.chart().contentEdits != edits, c.done) << c.what;
    }
}

TEST(BlockTransforms, ShuffleIsFixedBySeedAndNeverLeavesTheColumnsAsTheyWere)
{
    using blocktransform::shuffledColumns;
    EXPECT_EQ(shuffledColumns(7), shuffledColumns(7));
    bool differs = false;
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        // The order must be compared before the sort below destroys it. Sorting back to 0, 1, 2, 3
        // then proves that no two columns were merged and none was lost.
        blocktransform::ColumnMap map = shuffledColumns(seed);
        EXPECT_NE(map, (blocktransform::ColumnMap{0, 1, 2, 3})) << seed;
        std::sort(map.begin(), map.end());
        EXPECT_EQ(map, (blocktransform::ColumnMap{0, 1, 2, 3})) << seed;
        // One seed that differs from seed 1 is enough; this rules out a shuffle that ignores its
        // seed.
        differs = differs || shuffledColumns(seed) != shuffledColumns(1);
    }
    EXPECT_TRUE(differs);
}
