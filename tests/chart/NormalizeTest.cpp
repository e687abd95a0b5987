// SPDX-License-Identifier: GPL-3.0-or-later
// The tidy-up pass every edit ends with: erasing by the music length, sorting, one forward pass
// for duplicates, and re-pairing arrow-stop ends by position.
#include <gtest/gtest.h>

#include <vector>

#include "support/AudioFixtures.h"
#include "support/WorkspaceSession.h"

#include <sndfile.h>

namespace {

ChartObject marker(SamplePos position)
{
    ChartObject object;
    object.kind = static_cast<int32_t>(ObjectKind::Beat);
    object.samplePos = position;
    return object;
}

ChartObject stopEnd(SamplePos position, int column)
{
    ChartObject object;
    object.kind = static_cast<int32_t>(ObjectKind::ArrowStop);
    object.samplePos = position;
    object.column = column;
    return object;
}

ChartObject arrow(double beat, int column)
{
    ChartObject object;
    object.kind = static_cast<int32_t>(ObjectKind::Arrow);
    object.beat = beat;
    object.column = column;
    return object;
}

std::vector<SamplePos> positions(const std::vector<ChartObject>& list)
{
    std::vector<SamplePos> out;
    for (const ChartObject& object : list)
        out.push_back(object.samplePos);
    return out;
}


} // namespace

TEST(Normalize, MarkersOutsideTheMusicAreErased)
{
    WorkspaceSession song(1000);
    for (SamplePos p : {-1, 0, 500, 1000, 1001})
        song.chart().beats.push_back(marker(p));
    song.chart().normalize();
    EXPECT_EQ(positions(song.chart().beats), (std::vector<SamplePos>{0, 500, 1000}));
}

TEST(Normalize, WithoutMusicOnlyAMarkerAtZeroSurvivesAndStopsGo)
{
    WorkspaceSession session;
    BeatChart* chart = &session.chart();
    for (SamplePos p : {0, 10, 20})
        chart->beats.push_back(marker(p));
    chart->stops = {stopEnd(0, 0), stopEnd(0, 1)};
    chart->normalize();
    EXPECT_EQ(positions(chart->beats), (std::vector<SamplePos>{0}));
    EXPECT_TRUE(chart->stops.empty());
}

TEST(Normalize, DuplicateMarkersGoOneForwardPassAtATime)
{
    WorkspaceSession song(1000);
    for (SamplePos p : {300, 100, 100, 100})
        song.chart().beats.push_back(marker(p));
    song.chart().normalize();
    // Of three equal neighbours two remain; the next pass removes the third.
    EXPECT_EQ(positions(song.chart().beats), (std::vector<SamplePos>{100, 100, 300}));
    song.chart().normalize();
    EXPECT_EQ(positions(song.chart().beats), (std::vector<SamplePos>{100, 300}));
}

TEST(Normalize, EachRunOfEqualMarkersKeepsEveryOtherOne)
{
    // The pass keeps the first of each pair of equal neighbours: a run of n keeps n / 2 rounded
    // up, in one pass however long the run (a song's markers can all land on one sample).
    WorkspaceSession song(1000);
    for (SamplePos p : {100, 100, 100, 100, 100, 200, 200, 200, 200, 300})
        song.chart().beats.push_back(marker(p));
    song.chart().beats.insert(song.chart().beats.end(), 200000, marker(400));
    song.chart().normalize();
    std::vector<SamplePos> expected = {100, 100, 100, 200, 200, 300};
    expected.insert(expected.end(), 100000, 400);
    EXPECT_EQ(positions(song.chart().beats), expected);
}

TEST(Normalize, StopEndsArePairedByPosition)
{
    struct Case {
        const char* name;
        std::vector<SamplePos> ends; // created in this order, as start/end pairs
        bool dropFirst;              // the user deleted the first start
        std::vector<SamplePos> expected;
    };
    const std::vector<Case> cases = {
        // Overlapping stops 100-200 and 150-300 become 100-150 and 200-300.
        {"overlapping", {100, 200, 150, 300}, false, {100, 150, 200, 300}},
        // Three ends left: the last is dropped, the rest pair as (old first end, old second start).
        {"first start deleted", {100, 200, 300, 400}, true, {200, 300}},
        // Ends outside the first..last marker range go before pairing.
        {"outside the markers", {5, 100, 200, 950}, false, {100, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkspaceSession song(1000);
        song.chart().beats = {marker(10), marker(900)};
        for (size_t i = 0; i < c.ends.size(); ++i)
            song.chart().stops.push_back(stopEnd(c.ends[i], static_cast<int>(i % 2)));
        if (c.dropFirst)
            song.chart().stops.erase(song.chart().stops.begin());
        song.chart().normalize();
        ASSERT_EQ(positions(song.chart().stops), c.expected);
        for (size_t i = 0; i < song.chart().stops.size(); ++i) {
            const ChartObject& end = song.chart().stops[i];
            const bool start = i % 2 == 0;
            EXPECT_EQ(end.column, start ? 0 : 1);
            EXPECT_EQ(end.red, start ? 255 : 0);
            EXPECT_EQ(end.green, start ? 0 : 255);
            EXPECT_EQ(end.blue, 0);
            EXPECT_EQ(end.alpha, 255);
        }
    }
}

TEST(Normalize, ArrowsSortByBeatTimesTenPlusColumnAndLoseDuplicatesAndEarlyBeats)
{
    WorkspaceSession song(44100);
    song.chart().beats = {marker(0), marker(22050), marker(44100)};
    std::vector<ChartObject>& arrows = song.chart().currentArrows();
    arrows = {arrow(1.0, 3), arrow(0.99, 0), arrow(1.0625, 0), arrow(2.5, 1), arrow(2.5, 1), arrow(7.0, 2)};
    song.chart().normalize();

    // 1.0625 x 10 + 0 = 10.625 sorts before 1.0 x 10 + 3 = 13; beat 0.99 is below the grid;
    // beat 7 lies beyond the last marker and stays.
    std::vector<std::pair<double, int>> got;
    for (const ChartObject& a : arrows)
        got.emplace_back(a.beat, a.column);
    EXPECT_EQ(got, (std::vector<std::pair<double, int>>{{1.0625, 0}, {1.0, 3}, {2.5, 1}, {7.0, 2}}));
}

TEST(Normalize, OnlyTheCurrentSlotsArrowsAreTouched)
{
    WorkspaceSession song(44100);
    song.chart().beats = {marker(0), marker(44100)};
    song.chart().arrows[1] = {arrow(0.5, 0)};
    song.chart().normalize();
    EXPECT_EQ(song.chart().arrows[1].size(), 1u);
}
