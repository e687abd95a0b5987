// SPDX-License-Identifier: GPL-3.0-or-later
// Typed tempos and stop lengths move the later timing as the games would play it.
#include "support/WorkspaceSession.h"

#include "chart/TypedTiming.h"

// Every row gets its own session because an accepted tempo moves markers and stops in place. A
// refused one has to leave them all as they were.
TEST(TypedTiming, ATempoForIntervalsMovesTheLaterMarkersAndStops)
{
    struct Case {
        const char* name;
        // Zero-based intervals, both ends included: four markers make intervals 0 to 2, so 3 is
        // refused.
        size_t first, last;
        double bpm;
        bool ok;
        std::vector<SamplePos> markers;
        std::vector<std::pair<SamplePos, SamplePos>> stops;
    };
    // Markers at 120 BPM (22050 apart) from 1000; a 5000-sample stop halfway into the second interval.
    const Case cases[] = {
        {"one interval at 60", 0, 0, 60, true, {1000, 45100, 72150, 94200}, {{56125, 61125}}},
        {"the stop's interval at 60: the stop keeps its share", 1, 1, 60, true, {1000, 23050, 72150, 94200},
         {{45100, 50100}}},
        {"the whole song at 240", 0, 2, 240, true, {1000, 12025, 28050, 39075}, {{17538, 22538}}},
        {"past the end of the music", 0, 2, 10, false, {1000, 23050, 50100, 72150}, {{34075, 39075}}},
        {"not a tempo", 0, 0, 0, false, {1000, 23050, 50100, 72150}, {{34075, 39075}}},
        {"no such interval", 3, 3, 120, false, {1000, 23050, 50100, 72150}, {{34075, 39075}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkspaceSession session(441000);
        session.beatsAt({1000, 23050, 50100, 72150});
        session.stopAt(34075, 39075);
        session.arrowAt(0, 3.0);
        // At 60 BPM a beat lasts 44100 samples. The first row moves marker two to 1000 + 44100 =
        // 45100 and shifts the rest by 22050. In the second row the stop's length comes on top:
        // 23050 + 44100 + 5000 = 72150.
        EXPECT_EQ(setIntervalTempo(session.chart(), c.first, c.last, c.bpm, 441000), c.ok);
        EXPECT_EQ(session.markers(), c.markers);
        EXPECT_EQ(session.stops(), c.stops);
        // The arrow is held by its beat, so it stays on beat 3 while that marker moves.
        EXPECT_EQ(session.arrows(), (std::vector<std::string>{"0@3"}));
    }
}

TEST(TypedTiming, AStopLengthMovesEverythingAfterItsEnd)
{
    WorkspaceSession session(100000);
    session.beatsAt({1000, 23050, 50100, 72150});
    session.stopAt(34075, 39075);
    // The stop grows by 10000 samples, so the markers after it shift by that much and those before
    // it stay.
    ASSERT_TRUE(setStopLength(session.chart(), 0, 15000, 100000));
    EXPECT_EQ(session.markers(), (std::vector<SamplePos>{1000, 23050, 60100, 82150}));
    EXPECT_EQ(session.stops(), (std::vector<std::pair<SamplePos, SamplePos>>{{34075, 49075}}));
    // The last marker would leave the music: nothing changes.
    EXPECT_FALSE(setStopLength(session.chart(), 0, 40000, 100000));
    // 25000 more samples would put the last marker at 107150, beyond the 100000 of music.
    EXPECT_EQ(session.stops(), (std::vector<std::pair<SamplePos, SamplePos>>{{34075, 49075}}));
    // The index counts whole stops, not their ends: the one stop here is index 0.
    EXPECT_FALSE(setStopLength(session.chart(), 1, 100, 100000));
}
