// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline/PeakTables.h"

#include "timeline/AudioDecoder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Channel = PeakTables::Channel;

DecodedAudio audioOf(std::vector<std::pair<int16_t, int16_t>> frames)
{
    DecodedAudio audio;
    for (const auto& [l, r] : frames) {
        audio.samples.push_back(l);
        audio.samples.push_back(r);
    }
    return audio;
}

// Table 1..18 as the documented order numbers them; level 1 (tables 1 and 2) read through the
// accessors, since it is not stored.
std::vector<int8_t> tableOf(const PeakTables& tables, int number)
{
    if (number > 2)
        return tables.table(number);
    std::vector<int8_t> values;
    for (int64_t k = 0; k < tables.entryCount(1); ++k)
        values.push_back(tables.minAt(1, number == 1 ? Channel::Left : Channel::Right, k));
    return values;
}

// The tables built the slow way, frame by frame, exactly as the waveform's loading describes it:
// running values per level starting at 0, stored and reset whenever a group is complete.
std::array<std::vector<int8_t>, 18> referenceTables(const DecodedAudio& audio)
{
    std::array<std::vector<int8_t>, 18> tables;
    const int sizes[4] = {8, 64, 512, 4096};
    int8_t minL[4] = {}, minR[4] = {}, maxL[4] = {}, maxR[4] = {};
    int count[4] = {};
    for (int64_t i = 0; i < audio.frames(); ++i) {
        const auto l = static_cast<int8_t>(audio.left(i) / 256);
        const auto r = static_cast<int8_t>(audio.right(i) / 256);
        tables[0].push_back(l);
        tables[1].push_back(r);
        for (int s = 0; s < 4; ++s) {
            minL[s] = std::min(minL[s], l);
            minR[s] = std::min(minR[s], r);
            maxL[s] = std::max(maxL[s], l);
            maxR[s] = std::max(maxR[s], r);
            if (++count[s] == sizes[s]) {
                tables[2 + 4 * s].push_back(minL[s]);
                tables[3 + 4 * s].push_back(minR[s]);
                tables[4 + 4 * s].push_back(maxL[s]);
                tables[5 + 4 * s].push_back(maxR[s]);
                minL[s] = minR[s] = maxL[s] = maxR[s] = 0;
                count[s] = 0;
            }
        }
    }
    return tables;
}

}  // namespace

TEST(PeakTables, SamplesScaleToEightBitsTowardZero)
{
    PeakTables tables;
    const DecodedAudio audio = audioOf({{-255, 255}, {-256, 256}, {32767, -32768}, {-257, 511}, {0, -1}});
    tables.build(audio);
    const std::vector<int8_t> left{0, -1, 127, -1, 0};
    const std::vector<int8_t> right{0, 1, -128, 1, 0};
    EXPECT_EQ(tableOf(tables, 1), left);
    EXPECT_EQ(tableOf(tables, 2), right);
    // Level 1 is read from the buffer: no copy of it is stored.
    EXPECT_TRUE(tables.table(1).empty());
    EXPECT_EQ(tables.tableBytes(), 0u);
    // Level 1 gives the sample as both minimum and maximum.
    const auto peak = tables.peak(1, Channel::Right, 2);
    ASSERT_TRUE(peak.has_value());
    EXPECT_EQ(peak->min, -128);
    EXPECT_EQ(peak->max, -128);
}

TEST(PeakTables, GroupsStartAtZeroAndPartialGroupsAreDropped)
{
    PeakTables tables;

    // 7 frames: not one whole group.
    tables.build(audioOf(std::vector<std::pair<int16_t, int16_t>>(7, {1000, -1000})));
    EXPECT_EQ(tables.entryCount(1), 7);
    for (int number = 3; number <= 18; ++number) {
        EXPECT_TRUE(tables.table(number).empty()) << "table " << number;
    }

    // 8 frames: one group at level 2. Left is all positive, so its minimum stays 0; right is all
    // negative, so its maximum stays 0.
    std::vector<std::pair<int16_t, int16_t>> eight;
    for (int i = 0; i < 8; ++i) {
        eight.emplace_back(static_cast<int16_t>(512 * (i + 1)), static_cast<int16_t>(-768 * (i + 1)));
    }
    tables.build(audioOf(eight));
    EXPECT_EQ(tables.table(3), std::vector<int8_t>{0});    // left minimum
    EXPECT_EQ(tables.table(4), std::vector<int8_t>{-24});  // right minimum: -768 * 8 / 256
    EXPECT_EQ(tables.table(5), std::vector<int8_t>{16});   // left maximum: 512 * 8 / 256
    EXPECT_EQ(tables.table(6), std::vector<int8_t>{0});    // right maximum
    EXPECT_EQ(tables.entryCount(3), 0);

    // 17 frames: two groups, the running values reset between them (-32768 in the first group
    // must not leak into the second); the 17th frame is left out of level 2.
    std::vector<std::pair<int16_t, int16_t>> seventeen(17, {256, 256});
    seventeen[3] = {-32768, 32767};
    seventeen[16] = {-32768, 32767};
    tables.build(audioOf(seventeen));
    EXPECT_EQ(tables.table(3), (std::vector<int8_t>{-128, 0}));
    EXPECT_EQ(tables.table(4), (std::vector<int8_t>{0, 0}));
    EXPECT_EQ(tables.table(5), (std::vector<int8_t>{1, 1}));
    EXPECT_EQ(tables.table(6), (std::vector<int8_t>{127, 1}));
}

// Every level of a noisy buffer whose length leaves a partial group at each level.
TEST(PeakTables, AllEighteenTablesMatchTheFrameByFrameBuild)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    DecodedAudio audio;
    const int64_t frames = 3 * 4096 + 4095;  // 3 entries at level 5, 31 at level 4 (3 * 8 + 7), ...
    for (int64_t i = 0; i < frames; ++i) {
        // Quiet stretches too, so that groups with one sign only occur at the low levels.
        const int scale = (i / 300) % 3 == 0 ? 1 : 100;
        audio.samples.push_back(static_cast<int16_t>(sample(random) / scale));
        audio.samples.push_back(static_cast<int16_t>(sample(random) / scale));
    }
    PeakTables tables;
    tables.build(audio);
    const auto expected = referenceTables(audio);
    for (int number = 1; number <= 18; ++number) {
        EXPECT_EQ(tableOf(tables, number), expected[static_cast<size_t>(number - 1)]) << "table " << number;
    }
    EXPECT_EQ(tables.entryCount(5), 3);
    EXPECT_EQ(tables.entryCount(4), 31);

    // The accessors read the documented tables.
    const auto peak = tables.peak(3, Channel::Right, 5);
    ASSERT_TRUE(peak.has_value());
    EXPECT_EQ(peak->min, expected[7][5]);
    EXPECT_EQ(peak->max, expected[9][5]);
    EXPECT_EQ(tables.maxAt(5, Channel::Left, 2), expected[16][2]);
    EXPECT_FALSE(tables.peak(5, Channel::Left, 3).has_value());
    EXPECT_FALSE(tables.peak(2, Channel::Left, -1).has_value());
    EXPECT_FALSE(tables.peak(6, Channel::Left, 0).has_value());
}

// Lengths around the blocks the build works in (16 frames, 8-frame groups) and around whole
// groups of the upper levels, with full-scale samples so that every rounding edge is met; built
// on one thread and on several.
TEST(PeakTables, EveryLengthMatchesTheFrameByFrameBuild)
{
    std::mt19937 random(99);
    const int16_t edges[] = {-32768, -32767, -257, -256, -255, -1, 0, 1, 255, 256, 257, 32767};
    std::uniform_int_distribution<size_t> pick(0, std::size(edges) - 1);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    for (int64_t frames : {1, 7, 8, 9, 15, 16, 17, 31, 33, 63, 64, 65, 511, 513, 4095, 4096, 4097, 4096 * 8 + 23}) {
        SCOPED_TRACE(frames);
        DecodedAudio audio;
        for (int64_t i = 0; i < 2 * frames; ++i) {
            audio.samples.push_back(i % 3 == 0 ? edges[pick(random)] : static_cast<int16_t>(sample(random)));
        }
        const auto expected = referenceTables(audio);
        // Shared out among threads, the stretches meet at other places of each length.
        for (int threads : {1, 3, 4}) {
            PeakTables tables;
            tables.build(audio, threads);
            for (int number = 1; number <= 18; ++number) {
                EXPECT_EQ(tableOf(tables, number), expected[static_cast<size_t>(number - 1)])
                    << "table " << number << ", " << threads << " threads";
            }
        }
    }
}

TEST(PeakTables, RebuildAndClearEmptyTheOldTables)
{
    PeakTables tables;
    tables.build(audioOf(std::vector<std::pair<int16_t, int16_t>>(5000, {20000, -20000})));
    EXPECT_EQ(tables.entryCount(4), 9);

    const DecodedAudio ten = audioOf(std::vector<std::pair<int16_t, int16_t>>(10, {-512, 512}));
    tables.build(ten);
    EXPECT_EQ(tableOf(tables, 1), std::vector<int8_t>(10, -2));
    EXPECT_EQ(tables.entryCount(2), 1);
    EXPECT_EQ(tables.entryCount(3), 0);

    tables.clear();
    EXPECT_TRUE(tables.empty());
    for (int number = 1; number <= 18; ++number) {
        EXPECT_EQ(tables.table(number).capacity(), 0u) << "table " << number;
    }

    tables.build(DecodedAudio{});
    EXPECT_TRUE(tables.empty());
    EXPECT_EQ(tables.entryCount(1), 0);
}

// The loudness beside the peaks and what a row of any zoom reads, against sums over the frames.
TEST(PeakTables, MeanSquaresAndRowSpansMatchSumsOverTheFrames)
{
    std::mt19937 random(777);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    DecodedAudio audio;
    const int64_t frames = 2 * 4096 + 1000;  // partial groups at every level, an odd SIMD tail
    for (int64_t i = 0; i < frames; ++i) {
        const int scale = (i / 500) % 2 == 0 ? 1 : 40;
        audio.samples.push_back(static_cast<int16_t>(sample(random) / scale));
        audio.samples.push_back(static_cast<int16_t>(sample(random) / (scale == 1 ? 3 : 1)));
    }
    PeakTables tables;
    tables.build(audio);
    auto value = [&](Channel channel, int64_t i) {
        return (channel == Channel::Left ? audio.left(i) : audio.right(i)) / 256;
    };
    // Level 2: the mean of the squares of eight frames; above, the mean of eight below, rounded down.
    for (Channel channel : {Channel::Left, Channel::Right}) {
        std::vector<int64_t> below;
        for (int64_t k = 0; k < tables.entryCount(2); ++k) {
            int64_t sum = 0;
            for (int64_t i = 8 * k; i < 8 * k + 8; ++i)
                sum += value(channel, i) * value(channel, i);
            ASSERT_EQ(tables.meanSquareAt(2, channel, k), sum / 8) << k;
            below.push_back(sum / 8);
        }
        for (int level = 3; level <= 5; ++level) {
            std::vector<int64_t> here;
            ASSERT_EQ(tables.entryCount(level), static_cast<int64_t>(below.size() / 8));
            for (size_t k = 0; k < below.size() / 8; ++k) {
                int64_t sum = 0;
                for (size_t i = 8 * k; i < 8 * k + 8; ++i)
                    sum += below[i];
                ASSERT_EQ(tables.meanSquareAt(level, channel, static_cast<int64_t>(k)), sum / 8) << level << " " << k;
                here.push_back(sum / 8);
            }
            below = here;
        }
    }
    EXPECT_EQ(tables.meanSquareBytes(), 2 * sizeof(uint16_t) * size_t(1149 + 143 + 17 + 2));

    // A row of 1, 5, 40, 100, 3000 or 9000 frames reads the coarsest level whose entries fit.
    struct Row {
        int64_t first, count;
    } rows[] = {{5, 1}, {3, 5}, {80, 40}, {1000, 100}, {6000, 3000}, {0, 9000}, {8190, 8}};
    for (const Row& row : rows) {
        const int level = PeakTables::levelFor(row.count);
        const int64_t size = PeakTables::framesPerEntry(level);
        EXPECT_LE(size, row.count);
        EXPECT_GT(size * 8, std::min<int64_t>(row.count, 4096 * 8 - 1));
        const int64_t from = row.first / size;
        const int64_t to = std::clamp((row.first + row.count) / size, from + 1, tables.entryCount(level));
        int lo = 0, hi = 0;
        for (int64_t i = from * size; i < to * size; ++i) {
            lo = std::min(lo, value(Channel::Left, i));
            hi = std::max(hi, value(Channel::Left, i));
        }
        const auto span = tables.span(Channel::Left, row.first, row.count);
        ASSERT_TRUE(span.has_value()) << row.first;
        EXPECT_EQ(span->min, lo) << row.first << "+" << row.count;
        EXPECT_EQ(span->max, hi) << row.first << "+" << row.count;
    }
    // Before the start, past the stored entries, or empty: nothing.
    EXPECT_FALSE(tables.span(Channel::Left, -8, 8).has_value());
    EXPECT_FALSE(tables.span(Channel::Left, frames, 1).has_value());
    EXPECT_FALSE(tables.span(Channel::Left, 0, 0).has_value());
    EXPECT_FALSE(tables.span(Channel::Left, 4096 * 2, 4096).has_value());
    EXPECT_GT(tables.loudestPeak(), 120);
    tables.clear();
    EXPECT_EQ(tables.meanSquareBytes(), 0u);
    EXPECT_EQ(tables.loudestPeak(), 0);
}

// Built over music as it is written, in steps that cut groups of every level, the tables end
// bit for bit as the whole build's; on the way only the written frames show.
TEST(PeakTables, BuiltAsTheMusicIsWrittenTheyEndAsTheWholeBuild)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    DecodedAudio audio;
    const int64_t frames = 4096 * 11 + 1234;
    for (int64_t i = 0; i < 2 * frames; ++i)
        audio.samples.push_back(static_cast<int16_t>(sample(random) / (i < frames ? 4 : 1)));
    PeakTables whole;
    whole.build(audio, 3);

    PeakTables growing;
    growing.prepare(audio);
    EXPECT_EQ(growing.entryCount(5), whole.entryCount(5));
    EXPECT_FALSE(growing.span(Channel::Left, 0, 1));
    for (int64_t step : {5, 3, 4096, 1, 9000, 7, 4088, 20000}) {
        const int64_t ready = std::min(frames, growing.readyFrames() + step);
        growing.extendTo(ready);
        ASSERT_EQ(growing.readyFrames(), ready);
        for (int64_t count : {1, 8, 64, 512, 4096}) {
            const int level = PeakTables::levelFor(count);
            const int64_t lastBuilt = ready / count * count - count;
            SCOPED_TRACE(testing::Message() << ready << " ready, level " << level);
            if (lastBuilt >= 0) {
                const auto shown = growing.span(Channel::Right, lastBuilt, count);
                const auto final = whole.span(Channel::Right, lastBuilt, count);
                ASSERT_TRUE(shown && final);
                EXPECT_EQ(shown->min, final->min);
                EXPECT_EQ(shown->max, final->max);
                EXPECT_EQ(shown->meanSquare, final->meanSquare);
            }
            EXPECT_FALSE(growing.span(Channel::Right, lastBuilt + count, count));
        }
    }
    growing.extendTo(frames + 100);
    EXPECT_EQ(growing.readyFrames(), frames);
    for (int number = 1; number <= 18; ++number)
        EXPECT_EQ(tableOf(growing, number), tableOf(whole, number)) << "table " << number;
    for (int level = 2; level <= PeakTables::kLevels; ++level)
        for (Channel channel : {Channel::Left, Channel::Right})
            for (int64_t k = 0; k < whole.entryCount(level); ++k)
                ASSERT_EQ(growing.meanSquareAt(level, channel, k), whole.meanSquareAt(level, channel, k))
                    << "level " << level << " entry " << k;
    // The louder second half raised it on the way.
    EXPECT_EQ(growing.loudestPeak(), whole.loudestPeak());
}
