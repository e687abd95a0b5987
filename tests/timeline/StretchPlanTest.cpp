// SPDX-License-Identifier: GPL-3.0-or-later
// The stretches a decode is cut into: short first, then long, shorter again towards the end, and
// never a sliver last.
#include "timeline/SharedStretches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace {

struct Plan {
    int64_t count;
    int threads;
    int64_t first;
    int64_t longest;
    int64_t last;
};

}  // namespace

TEST(StretchPlan, StartsShortGrowsAndEndsWithoutASliver)
{
    const std::vector<Plan> plans{
        {79380000, 4, 131072, 4961250, 65536},  // thirty minutes on four threads
        {13230000, 4, 103359, 826875, 65536},   // five minutes
        {573300, 7, 2559, 20475, 65536},        // a short file: the last stretch takes a third of it
        {4200, 4, 1, 263, 1},                   // MP3 blocks
        {31, 2, 1, 2, 1},
        {1, 4, 8, 4, 1},
        {100, 3, 500, 10, 0},                   // a first stretch longer than the longest
    };
    for (const Plan& p : plans) {
        SCOPED_TRACE(p.count);
        const std::vector<int64_t> ends = decoding::growingStretchEnds(p.count, p.threads, p.first, p.longest, p.last);
        ASSERT_FALSE(ends.empty());
        EXPECT_EQ(ends.back(), p.count);
        const int64_t first = std::min(p.first, p.longest);
        if (ends.size() > 1) {
            EXPECT_EQ(ends[0], first);
        }
        int64_t previous = 0;
        for (size_t k = 0; k < ends.size(); ++k) {
            const int64_t length = ends[k] - (k == 0 ? 0 : ends[k - 1]);
            EXPECT_GT(length, 0) << k;
            if (k + 1 < ends.size()) {
                EXPECT_LE(length, p.longest) << k;
                if (k > 0) {
                    EXPECT_LE(length, previous * 2) << k;
                }
            } else if (ends.size() > 1) {
                EXPECT_GE(length, std::min(p.count, std::max(p.last, first))) << "the last";
            }
            previous = length;
        }
    }
}

TEST(StretchPlan, ListedStretchesAreEachWorkedOnce)
{
    const std::vector<int64_t> ends = decoding::growingStretchEnds(100000, 4, 7, 5000, 300);
    std::mutex mutex;
    std::vector<std::pair<int64_t, int64_t>> begun;
    decoding::inStretchesEndingAt(
        ends, 4,
        [&](int64_t first, int64_t end) {
            const std::lock_guard<std::mutex> lock(mutex);
            begun.emplace_back(first, end);
        },
        [] {});
    ASSERT_EQ(begun.size(), ends.size());
    // Threads may finish them in any order: each stretch, once, with its own bounds.
    std::sort(begun.begin(), begun.end());
    for (size_t k = 0; k < ends.size(); ++k) {
        EXPECT_EQ(begun[k].first, k == 0 ? 0 : ends[k - 1]);
        EXPECT_EQ(begun[k].second, ends[k]);
    }
}
