// SPDX-License-Identifier: GPL-3.0-or-later
// The count of arrow notes a chart's list takes its room by: every kind's character, wherever it
// falls in the blocks the count reads, in measures long enough to fill its lane counters many
// times over, and only from the first row placed.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "chart/NoteKind.h"
#include "songfile/SmNoteCount.h"

namespace {

size_t countedOneByOne(const std::vector<std::string>& measures, int64_t firstRow)
{
    size_t count = 0;
    int64_t row = 0;
    for (const std::string& measure : measures) {
        for (size_t at = 0; at < measure.size(); ++at)
            if (row + static_cast<int64_t>(at / 4) >= firstRow && noteKindOf(measure[at]))
                ++count;
        row += static_cast<int64_t>(measure.size() / 4);
    }
    return count;
}

} // namespace

TEST(NoteCount, CountsEveryKindFromTheFirstRowPlaced)
{
    std::mt19937 random(5);
    const char characters[] = "00000000123MLF4K";
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> measures;
        // Up to 6,000 rows a measure: 24,000 characters, past the 4,080 a lane counts before it
        // is emptied.
        for (size_t m = 0; m < 1 + random() % 4; ++m) {
            const size_t rows = 1 + random() % (round % 10 == 0 ? 6000 : 40);
            std::string measure;
            for (size_t i = 0; i < rows * 4; ++i)
                measure += characters[random() % 16];
            measures.push_back(measure);
        }
        const std::vector<std::string_view> views(measures.begin(), measures.end());
        for (int64_t firstRow : {int64_t{0}, int64_t{1}, int64_t{7}, int64_t{100000}}) {
            EXPECT_EQ(countArrowNotes(views, firstRow), countedOneByOne(measures, firstRow))
                << "round " << round << " from row " << firstRow;
        }
    }
}
