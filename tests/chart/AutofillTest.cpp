// SPDX-License-Identifier: GPL-3.0-or-later
// Autofill Beats: an even grid over the whole song, and subdivisions between selected markers.
#include "support/WorkspaceSession.h"

#include <limits>

TEST(FillBeatsEvenly, GridFromTheGapToTheEnd)
{
    struct Case {
        int64_t length;
        double bpm;
        double gapMs;
        std::vector<SamplePos> expected;
    };
    const std::vector<Case> cases = {
        // 120 BPM: a beat every 60 / 120 x 44100 = 22050 samples, the last exactly at the end.
        {44100, 120, 0, {0, 22050, 44100}},
        // 500 ms x 44.1 = 22050, then every 44100.
        {200000, 60, 500, {22050, 66150, 110250, 154350, 198450}},
        // A gap past the end adds nothing.
        {44100, 120, 1001, {}},
        // 0 BPM is an infinite step, and a tiny tempo a step past any position: the first only.
        {44100, 0, 10, {441}},
        {44100, 1e-300, 10, {441}},
        // 7 ms x 44.1 = 308.7; positions truncate while the fraction carries on (step 1000.5).
        {2000, 60 / (1000.5 / 44100), 7, {308, 1309}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bpm) + " bpm, gap " + std::to_string(c.gapMs));
        WorkspaceSession song(c.length);
        song.chart().fillBeatsEvenly(c.bpm, c.gapMs);
        EXPECT_EQ(song.positions(song.chart().beats), c.expected);
    }
}

TEST(FillBeatsEvenly, ReplacesEveryMarkerAndKeepsArrowBeats)
{
    WorkspaceSession song(100000);
    song.beatsAt({5, 7, 30000, 90000});
    song.chart().beats[1].selected = true;
    song.stopAt(20000, 95000);
    song.arrowAt(0, 3.0);
    song.chart().setLayerShown(ObjectKind::Beat, false);

    song.chart().fillBeatsEvenly(60, 0);  // 0, 44100, 88200
    EXPECT_EQ(song.positions(song.chart().beats), (std::vector<SamplePos>{0, 44100, 88200}));
    EXPECT_TRUE(song.chart().layerShown(ObjectKind::Beat));
    // The stop's end lies past the new last marker: both ends go.
    EXPECT_TRUE(song.chart().stops.empty());
    ASSERT_EQ(song.chart().currentArrows().size(), 1u);
    EXPECT_EQ(song.music().beatToSample(song.chart().currentArrows()[0].beat), 88200);
}

TEST(FillBeatsEvenly, AtMostOneMarkerPerSample)
{
    WorkspaceSession song(1000);
    // A step of 60 / 1e9 x 44100 = 0.0026 samples would put hundreds of markers on each sample.
    song.chart().fillBeatsEvenly(1e9, 0);
    ASSERT_EQ(song.chart().beats.size(), 1001u);
    for (SamplePos p = 0; p <= 1000; ++p)
        ASSERT_EQ(song.chart().beats[static_cast<size_t>(p)].samplePos, p);

    // Non-finite or out-of-range numbers end at once instead of looping.
    song.chart().fillBeatsEvenly(std::numeric_limits<double>::quiet_NaN(), 0);
    EXPECT_EQ(song.positions(song.chart().beats), (std::vector<SamplePos>{0}));
    song.chart().fillBeatsEvenly(120, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(song.chart().beats.empty());
    song.chart().fillBeatsEvenly(120, -1e300);
    EXPECT_TRUE(song.chart().beats.empty());
    // A gap before the music starts the grid where it reaches position 0 and later.
    song.chart().fillBeatsEvenly(60 / (300.0 / 44100), -1e6);  // step 300, from -44100000
    EXPECT_EQ(song.chart().beats.front().samplePos, 0);
    EXPECT_EQ(song.chart().beats.back().samplePos, 900);
    EXPECT_EQ(song.chart().beats.size(), 4u);
}

TEST(FillBetweenSelected, DividesEachGapBetweenSelectedMarkers)
{
    struct Case {
        std::vector<SamplePos> markers;
        std::vector<bool> selected;
        int32_t newBeats;
        std::vector<SamplePos> expected;
    };
    const std::vector<Case> cases = {
        {{0, 1000}, {true, true}, 3, {0, 250, 500, 750, 1000}},
        // 1000 / 3 = 333: the remainder falls into the last gap.
        {{0, 1000}, {true, true}, 2, {0, 333, 666, 1000}},
        {{0, 1000, 3000}, {true, true, true}, 1, {0, 500, 1000, 2000, 3000}},
        // Unselected markers between are not pair ends.
        {{0, 400, 1000}, {true, false, true}, 1, {0, 400, 500, 1000}},
        {{0, 1000}, {true, false}, 3, {0, 1000}},
        {{0, 1000}, {true, true}, 0, {0, 1000}},
        {{0, 1000}, {true, true}, -5, {0, 1000}},
        // At most one marker on each sample between the pair.
        {{0, 10}, {true, true}, std::numeric_limits<int32_t>::max(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {{0, 1}, {true, true}, 4, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newBeats);
        WorkspaceSession song(100000);
        song.beatsAt(c.markers);
        for (size_t i = 0; i < c.selected.size(); ++i)
            song.chart().beats[i].selected = c.selected[i];
        song.chart().fillBetweenSelected(c.newBeats);
        EXPECT_EQ(song.positions(song.chart().beats), c.expected);
    }
}

TEST(FillBetweenSelected, HiddenSelectedMarkersCount)
{
    WorkspaceSession song(100000);
    song.beatsAt({0, 1000});
    song.chart().setSelection(true, false);
    song.chart().setLayerShown(ObjectKind::Beat, false);
    song.chart().fillBetweenSelected(1);
    EXPECT_EQ(song.positions(song.chart().beats), (std::vector<SamplePos>{0, 500, 1000}));
}
