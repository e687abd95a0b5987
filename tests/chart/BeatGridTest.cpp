// SPDX-License-Identifier: GPL-3.0-or-later
// The beat arithmetic as tables over plain marker and stop positions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "chart/BeatGrid.h"

namespace {

struct Song {
    std::vector<SamplePos> markers;
    std::vector<SamplePos> stopEnds;
    SamplePos length;
    BeatGrid grid() const { return BeatGrid{markers, stopEnds, length}; }
};

// Three markers, uneven intervals of 1000 and 2000 samples, music to 5000.
const Song Plain{{1000, 2000, 4000}, {}, 5000};

// One second at 120 BPM with a half-second stop on the second beat, as a song file gives it:
// markers at 0 and 22050, a stop from 22050 to 44100, the next marker at 66150.
const Song OneStop{{0, 22050, 66150}, {22050, 44100}, 88200};

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(BeatGrid, SampleOfBeatMapsOnlyBetweenFirstAndLastMarker)
{
    struct Case {
        double beat;
        int32_t sample;
    } cases[] = {
        {0.99, -1}, {1.0, 1000}, {1.5, 1500}, {2.25, 2500},  // 2000 + 0.25 x 2000
        {2.9999, 3999}, {3.0, 4000}, {3.01, -1}, {-2.0, -1}, {NaN, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(beatgrid::sampleOfBeat(Plain.grid(), c.beat), c.sample) << c.beat;
    EXPECT_EQ(beatgrid::sampleOfBeat(Song{{}, {}, 0}.grid(), 1.0), -1);
    EXPECT_EQ(beatgrid::sampleOfBeat(Song{{700}, {}, 5000}.grid(), 1.0), 700);
}

TEST(BeatGrid, SeekTargetExtendsTheScaleBeforeAndAfterTheMarkers)
{
    struct Case {
        double beat;
        int64_t target;
    } cases[] = {
        {0.0, 0},     {0.5, 500},        // beats 0..1 over 0..first marker
        {-0.5, -500},                    // negative: the seek will ignore it
        {1.5, 1500},  {2.75, 3500},      // between markers
        {3.0, 4000},  {3.5, 4500},       // last marker .. end of music
        {4.0, 5000},  {1e9, 5000},       // from n + 1 on: the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(beatgrid::seekTargetOfBeat(Plain.grid(), c.beat), c.target) << c.beat;
    EXPECT_EQ(beatgrid::seekTargetOfBeat(Song{{1000}, {}, 5000}.grid(), 1.0), std::nullopt);
    EXPECT_EQ(beatgrid::seekTargetOfBeat(Plain.grid(), NaN), std::nullopt);
}

TEST(BeatGrid, BeatAndTempoAtAPosition)
{
    struct Case {
        uint32_t position;
        double beat;
        double bpm;
    } cases[] = {
        {0, 0.0, 0.0},      {999, 0.0, 0.0},            // before the first marker
        {1000, 1.0, 2646.0}, {1500, 1.5, 2646.0},       // 60 / (1000 / 44100)
        {3000, 2.5, 1323.0},                             // 60 / (2000 / 44100)
        {4000, 3.0, 0.0},   {4999, 3.0, 0.0},           // from the last marker on: the count
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(beatgrid::beatAt(Plain.grid(), c.position), c.beat) << c.position;
        EXPECT_NEAR(beatgrid::tempoAt(Plain.grid(), c.position), c.bpm, 1e-9) << c.position;
    }
    EXPECT_EQ(beatgrid::beatAt(Song{{}, {}, 0}.grid(), 0), 0.0);
}

TEST(BeatGrid, NearestGridPointInEverySegment)
{
    // Markers 1000, 2000, 4000 and music to 5000, quarter beats.
    struct Case {
        SamplePos position;
        double beat;
    } cases[] = {
        {0, 0.0},      {600, 0.5},    // before the first marker: beats 0..1 over 0..1000
        {1000, 1.0},   {1100, 1.0},   {1200, 1.25},  // 0.2 of an interval is nearer 0.25
        {1125, 1.25},                 // exactly halfway: the later point
        {1124, 1.0},   {3999, 3.0},   {4000, 3.0},
        {4120, 3.0},   {4125, 3.25},  // after the last: 3..4 over 4000..5000
        {5000, 4.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(beatgrid::nearestGridBeat(Plain.grid(), c.position, 4), c.beat) << c.position;
    EXPECT_EQ(beatgrid::nearestGridBeat(Song{{1000}, {}, 5000}.grid(), 1000, 4), 0.0);
    // Music that ends on the last marker: the stretch after it has no length.
    EXPECT_EQ(beatgrid::nearestGridBeat(Song{{0, 1000}, {}, 1000}.grid(), 1000, 4), 2.0);
}

TEST(BeatGrid, OutOfOrderMarkersKeepTheLinearScansResults)
{
    // A drag has put 5000 before 3000. The beat takes the first marker past the position; the grid
    // takes the last marker (in list order) at or before it.
    const Song dragged{{1000, 5000, 3000, 7000}, {}, 8000};
    EXPECT_DOUBLE_EQ(beatgrid::beatAt(dragged.grid(), 4000), 1.75);                  // 1 + 3000 / 4000
    EXPECT_DOUBLE_EQ(beatgrid::nearestGridBeat(dragged.grid(), 4000, 4), 3.25);      // 3 + 1000 / 4000
    EXPECT_EQ(beatgrid::sampleOfBeat(dragged.grid(), 2.5), 4000);                    // 5000 - 0.5 x 2000
}

TEST(BeatGrid, TempoRange)
{
    EXPECT_EQ(beatgrid::lowestTempo(Song{{1000}, {}, 5000}.grid()), 65536.0);
    EXPECT_EQ(beatgrid::highestTempo(Song{{1000}, {}, 5000}.grid()), 0.0);
    EXPECT_NEAR(beatgrid::lowestTempo(Plain.grid()), 1323.0, 1e-9);
    EXPECT_NEAR(beatgrid::highestTempo(Plain.grid()), 2646.0, 1e-9);
    // Equal neighbours count as one marker, never as an infinite tempo.
    const Song doubled{{0, 22050, 22050, 66150}, {}, 88200};
    EXPECT_NEAR(beatgrid::highestTempo(doubled.grid()), 120.0, 1e-9);
    EXPECT_NEAR(beatgrid::lowestTempo(doubled.grid()), 60.0, 1e-9);
}

TEST(BeatGrid, NormalTimeText)
{
    struct Case {
        SamplePos position;
        const char* text;
    } cases[] = {
        {0, "0:00:00:000"},          {44099, "0:00:00:999"},      {44100, "0:00:01:000"},
        {2912320, "0:01:06:039"},    // 66 s and 1720 samples (39.0 ms)
        {158760000, "1:00:00:000"},  {158759999, "0:59:59:999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(beatgrid::normalTimeText(c.position), c.text) << c.position;
}

// Arrow stops: no beat passes while a stop lasts.

TEST(BeatGridStops, BeatsStandStillDuringAStop)
{
    const BeatGrid grid = OneStop.grid();
    EXPECT_EQ(beatgrid::sampleOfBeat(grid, 2.0), 22050);   // on the stop's beat: its start
    EXPECT_EQ(beatgrid::sampleOfBeat(grid, 2.5), 55125);   // 44100 + 0.5 x 22050 of moving time
    EXPECT_EQ(beatgrid::seekTargetOfBeat(grid, 2.5), 55125);
    EXPECT_DOUBLE_EQ(beatgrid::beatAt(grid, 33075), 2.0);  // inside the stop
    EXPECT_DOUBLE_EQ(beatgrid::beatAt(grid, 44100), 2.0);
    EXPECT_DOUBLE_EQ(beatgrid::beatAt(grid, 55125), 2.5);
    EXPECT_NEAR(beatgrid::tempoAt(grid, 33075), 120.0, 1e-9);
    EXPECT_NEAR(beatgrid::lowestTempo(grid), 120.0, 1e-9);
    EXPECT_NEAR(beatgrid::highestTempo(grid), 120.0, 1e-9);
    EXPECT_EQ(beatgrid::movingTimeOf(grid, 0), 22050);
    EXPECT_EQ(beatgrid::movingTimeOf(grid, 1), 22050);  // 44100 less the 22050 of the stop
    EXPECT_EQ(beatgrid::movingTimeOf(grid, 2), 0);      // no interval after the last marker
    // The grid inside a stop is the stop's beat; a quarter of the moving time after it is 2.25.
    EXPECT_DOUBLE_EQ(beatgrid::nearestGridBeat(grid, 33075, 4), 2.0);
    EXPECT_DOUBLE_EQ(beatgrid::nearestGridBeat(grid, 49612, 4), 2.25);
    // Intervals without a stop are untouched.
    EXPECT_EQ(beatgrid::sampleOfBeat(grid, 1.5), 11025);
    EXPECT_DOUBLE_EQ(beatgrid::beatAt(grid, 11025), 1.5);
}

TEST(BeatGridStops, TwoStopsInOneInterval)
{
    // 120 BPM with stops of 0.5 s on beat 1 and 0.25 s on beat 1.5: markers 0, 22050, 77175,
    // stops 22050-44100 and 55125-66150.
    const Song song{{0, 22050, 77175}, {22050, 44100, 55125, 66150}, 100000};
    const BeatGrid grid = song.grid();
    EXPECT_EQ(beatgrid::sampleOfBeat(grid, 2.25), 49612);  // 44100 + 5512.5
    EXPECT_EQ(beatgrid::sampleOfBeat(grid, 2.5), 55125);   // the second stop's start
    EXPECT_EQ(beatgrid::sampleOfBeat(grid, 2.75), 71662);  // 66150 + 5512.5
    EXPECT_DOUBLE_EQ(beatgrid::beatAt(grid, 60000), 2.5);
    EXPECT_NEAR(beatgrid::tempoAt(grid, 60000), 120.0, 1e-9);
}

TEST(BeatGridStops, AStopOnAFractionalBeatKeepsItsNoteAtTheStart)
{
    // Beat 2.5 at 120 BPM in an interval from 44100: the exact stop start 60637.5 became 60637,
    // so the note's moving time comes out half a sample past the start. It is still the start,
    // not the end of the stop a quarter of a second later.
    const Song song{{0, 44100, 88200}, {60637, 71662}, 100000};
    EXPECT_EQ(beatgrid::sampleOfBeat(song.grid(), 2.5), 60637);
    EXPECT_EQ(beatgrid::sampleOfBeat(song.grid(), 2.75), 79931);  // 71662 + (24806.25 - 16537)
}

TEST(BeatGridStops, AStopAcrossAMarkerCountsInBothIntervals)
{
    // A drag has left the stop 33075-55125 across the marker at 44100; its ends are also the wrong
    // way round. Each interval keeps 11025 samples of moving time.
    const Song song{{0, 22050, 44100, 66150}, {55125, 33075}, 88200};
    const BeatGrid grid = song.grid();
    EXPECT_EQ(beatgrid::sampleOfBeat(grid, 2.5), 27562);   // 22050 + 5512.5
    EXPECT_DOUBLE_EQ(beatgrid::beatAt(grid, 40000), 3.0);  // reached at the stop's start
    EXPECT_EQ(beatgrid::sampleOfBeat(grid, 3.0), 44100);
    EXPECT_DOUBLE_EQ(beatgrid::beatAt(grid, 50000), 3.0);
    EXPECT_EQ(beatgrid::sampleOfBeat(grid, 3.5), 60637);   // 55125 + 5512.5
    EXPECT_NEAR(beatgrid::tempoAt(grid, 50000), 240.0, 1e-9);
}

TEST(BeatGridStops, OverlappingStopsCountOnceAndAWhollyStoppedIntervalIsPlain)
{
    // Two stops that overlap in the middle of a drag: 22050-33075 and 27562-44100 stop 22050-44100.
    const Song overlapping{{0, 22050, 66150}, {22050, 33075, 27562, 44100}, 88200};
    EXPECT_EQ(beatgrid::sampleOfBeat(overlapping.grid(), 2.5), 55125);
    // Stops covering the whole interval leave nothing to move in: the plain rule.
    const Song covered{{0, 22050}, {0, 22050}, 44100};
    EXPECT_EQ(beatgrid::sampleOfBeat(covered.grid(), 1.5), 11025);
    EXPECT_NEAR(beatgrid::tempoAt(covered.grid(), 100), 120.0, 1e-9);
    // An unpaired last end (mid-edit) is not a stop.
    const Song unpaired{{0, 22050, 66150}, {22050}, 88200};
    EXPECT_EQ(beatgrid::sampleOfBeat(unpaired.grid(), 2.5), 44100);
}

TEST(BeatGridStops, APreparedTimelineGivesTheSameSamples)
{
    // Stops in and across intervals, out of order, overlapping and reversed, as mid-drag.
    const Song song{{0, 22050, 44100, 66150, 88200, 110250},
                    {70000, 80000, 22050, 30000, 25000, 33075, 100000, 95000, 40000, 50000, 1, 1},
                    132300};
    const BeatGrid grid = song.grid();
    const BeatTimeline timeline(grid);
    for (double beat = 0.5; beat <= 6.5; beat += 1.0 / 48)
        ASSERT_EQ(timeline.sampleOfBeat(beat), beatgrid::sampleOfBeat(grid, beat)) << beat;
}
