// SPDX-License-Identifier: GPL-3.0-or-later
// A detected grid laid down as markers, and nudging the whole song's timing.
#include "support/WorkspaceSession.h"

#include <limits>

TEST(FillBeatSections, EachSectionRunsFromItsFirstBeatToTheNext)
{
    using Sections = std::vector<BeatChart::GridSection>;
    struct Case {
        const char* name;
        int64_t length;
        Sections sections;
        std::vector<SamplePos> expected;
    };
    const std::vector<Case> cases = {
        // 120 BPM from 250 ms: 11025, then every 22050, the last at the end of the music.
        {"one tempo", 66150, {{120, 250}}, {11025, 33075, 55125}},
        // A fractional first beat rounds to the nearest sample: 0.5 ms is 22.05 samples.
        {"rounded", 30000, {{120, 0.5}}, {22, 22072}},
        // 60 BPM from 0, then 120 BPM from 2 s: the first run stops before the second's first beat.
        {"two tempos", 4 * 44100, {{60, 0}, {120, 2000}}, {0, 44100, 88200, 110250, 132300, 154350, 176400}},
        // A first beat before the music starts the grid at its first beat inside it.
        {"negative first beat", 44100, {{120, -600}}, {17640, 39690}},
        // Unusable tempos and a first beat past the end add nothing; the others still lay down.
        {"unusable", 44100, {{0, 0}, {-5, 0}, {std::numeric_limits<double>::infinity(), 0}, {120, 2000}}, {}},
        {"a bad section among good ones", 44100, {{std::numeric_limits<double>::quiet_NaN(), 0}, {60, 500}}, {22050}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkspaceSession song(c.length);
        song.beatsAt({100, 200, 300});
        const uint64_t timingEdits = song.chart().timingEdits;
        song.chart().fillBeatSections(c.sections);
        EXPECT_EQ(song.markers(), c.expected);
        EXPECT_EQ(song.chart().timingEdits, timingEdits + 1);
    }
}

TEST(NudgeTiming, MovesMarkersAndStopsTogetherAndArrowsRideAlong)
{
    WorkspaceSession song(200000);
    song.beatsAt({10000, 32050, 54100, 76150});
    song.stopAt(40000, 45000);
    song.arrowAt(0, 2.0);
    const uint64_t edits = song.chart().contentEdits;
    ASSERT_TRUE(song.chart().nudgeTiming(10));  // 441 samples
    EXPECT_EQ(song.markers(), (std::vector<SamplePos>{10441, 32491, 54541, 76591}));
    EXPECT_EQ(song.stops(), (std::vector<std::pair<SamplePos, SamplePos>>{{40441, 45441}}));
    EXPECT_EQ(song.music().beatToSample(song.chart().currentArrows()[0].beat), 32491);
    EXPECT_EQ(song.chart().contentEdits, edits + 1);
    ASSERT_TRUE(song.chart().nudgeTiming(-10));
    EXPECT_EQ(song.markers(), (std::vector<SamplePos>{10000, 32050, 54100, 76150}));
}

TEST(NudgeTiming, OneMillisecondStepsAddUpToWholeSamples)
{
    WorkspaceSession song(200000);
    song.beatsAt({10000, 20000});
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(song.chart().nudgeTiming(1));  // 44.1 samples each
    EXPECT_EQ(song.markers().front(), 10441);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(song.chart().nudgeTiming(-1));
    EXPECT_EQ(song.markers().front(), 10000 - 441);
}

TEST(NudgeTiming, RefusesToPushAMarkerOutOfTheMusic)
{
    WorkspaceSession song(44100);
    song.beatsAt({200, 44000});
    const uint64_t edits = song.chart().contentEdits;
    EXPECT_FALSE(song.chart().nudgeTiming(-10));
    EXPECT_FALSE(song.chart().nudgeTiming(10));
    EXPECT_EQ(song.markers(), (std::vector<SamplePos>{200, 44000}));
    EXPECT_EQ(song.chart().contentEdits, edits);
    EXPECT_EQ(song.messageTexts(), (std::vector<std::string>{"The beat markers cannot move before the start of the music.",
                                                             "The beat markers cannot move past the end of the music."}));
    // Without markers there is nothing to move and nothing to say.
    WorkspaceSession empty(44100);
    EXPECT_FALSE(empty.chart().nudgeTiming(1));
    EXPECT_TRUE(empty.messageTexts().empty());
}
