// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "songfile/SmTempo.h"

namespace {

// Checks how tempo and stop lists become beat markers and stop spans in samples. The texts are
// parsed into entries, laid out over a given music length, and copied into vectors and pairs that
// the test macros can compare and print. One table expects exact positions, a second feeds extreme
// numbers and only bounds the marker count, and the last test covers the parsers alone.
struct Layout {
    std::vector<SamplePos> markers;
    std::vector<std::pair<SamplePos, SamplePos>> stops;
    int64_t beatsBefore;
};

// The offset is in seconds and the length in samples. A positive offset puts beat 0 before the
// music: with 0.25 at 120 BPM beat 0 falls at -11025 and beat 1 at 11025, the first marker.
Layout layOut(double offset, const std::string& bpms, const std::string& stops, SamplePos length)
{
    std::vector<TempoEntry> entries;
    std::vector<StopEntry> stopEntries;
    parseTempoList(bpms, entries);
    parseStopList(stops, stopEntries);
    const TempoLayout layout = layOutTempo(offset, entries, stopEntries, length);
    Layout result{layout.markers, {}, layout.beatsBeforeMusic};
    for (const StopSpan& s : layout.stops)
        result.stops.push_back({s.start, s.end});
    return result;
}

}  // namespace

TEST(TempoLayout, MarkersAndStopsFromOffsetTempoAndStops)
{
    using Stops = std::vector<std::pair<SamplePos, SamplePos>>;
    struct Case {
        const char* name;
        double offset;
        const char* bpms;
        const char* stops;
        SamplePos length;
        std::vector<SamplePos> markers;
        Stops stopSpans;
        int64_t beatsBefore;
    };
    // One beat at 120 BPM is 2646000 / 120 = 22050 samples.
    const Case cases[] = {
        {"one second", 0.0, "0.000=120.000", "", 44100, {0, 22050, 44100}, {}, 0},
        {"quarter second offset", 0.25, "0=120", "", 44100, {11025, 33075}, {}, 1},
        {"negative offset", -1.0, "0=120", "", 88200, {44100, 66150, 88200}, {}, 0},
        {"stop", 0.0, "0=120", "1.000=0.500", 88200, {0, 22050, 66150, 88200}, {{22050, 44100}}, 0},
        {"two stops at one beat", 0.0, "0=120", "1.000=0.500,1.000=0.250", 80000, {0, 22050, 77175},
         {{22050, 44100}, {44100, 55125}}, 0},
        // The stop at 1.5 begins at T(1.5) = 22050 + 11025 + 22050 (the earlier stop).
        {"two stops in one beat", 0.0, "0=120", "1.000=0.500,1.500=0.250", 80000, {0, 22050, 77175},
         {{22050, 44100}, {55125, 66150}}, 0},
        // Each stop waits for those listed before it at its beat, whatever lies between them.
        {"stops at two beats, interleaved", 0.0, "0=120", "2=0.25,1=0.5,2=0.5,1=0.25", 154350,
         {0, 22050, 77175, 132300, 154350}, {{77175, 88200}, {22050, 44100}, {88200, 110250}, {44100, 55125}}, 0},
        {"tempo change", 0.0, "0.000=120.000,2.000=60.000", "", 132300, {0, 22050, 44100, 88200, 132300}, {}, 0},
        // 2.5 beats at 120 (55125), then half a beat at 60 (22050) for beat 3.
        {"fractional change", 0.0, "0.000=120.000,2.500=60.000", "", 121275, {0, 22050, 44100, 77175, 121275}, {}, 0},
        {"no equals sign", 0.0, "120.000", "", 22050, {0, 22050}, {}, 0},
        {"zero tempo", 0.0, "0.000=0.000", "", 44100, {0}, {}, 0},
        {"zero tempo, several entries", 0.0, "0=0,4=120", "", 44100, {0}, {}, 0},
        {"without music only sample 0", 1.0, "0=120", "", 0, {0}, {}, 2},
        {"music shorter than the offset", -2.0, "0=120", "", 44100, {}, {}, 0},
        {"stop before the music start", 1.0, "0=120", "1=0.25", 44100, {11025, 33075}, {{-22050, -11025}}, 2},
    };
    for (const Case& c : cases) {
        const Layout layout = layOut(c.offset, c.bpms, c.stops, c.length);
        EXPECT_EQ(layout.markers, c.markers) << c.name;
        EXPECT_EQ(layout.stops, c.stopSpans) << c.name;
        EXPECT_EQ(layout.beatsBefore, c.beatsBefore) << c.name;
    }
}

TEST(TempoLayout, BadTempoDataStillEnds)
{
    // Negative and tiny tempos, also after a change: the generation ends, with at most one
    // marker per sample.
    struct Case {
        const char* bpms;
        const char* stops;
    };
    const Case cases[] = {
        {"0=-120", "2=1e300"}, {"0=120,4=-120", "2=1e300"}, {"0=1e12", "2=1e300"},
        {"0=120,1=1e-300", "2=1e300"}, {"0=1e-300", "2=1e300"}, {"0=120,4=1e15", "2=1e300"},
        // Changes and stops at beats far beyond any song bound nothing by themselves.
        {"0=-120", "1e30=1"}, {"0=1e12,1e31=120", ""}, {"0=120,1e31=60", "1e300=1"},
    };
    for (const Case& c : cases) {
        const Layout layout = layOut(0.0, c.bpms, c.stops, 441000);
        // Positions 0 to 441000 inclusive make 441001 places, so more markers would mean two on
        // one sample.
        EXPECT_LE(layout.markers.size(), 441001u) << c.bpms << " " << c.stops;
    }
    // At two beats a second this offset puts two billion beats before the music, and the expected
    // answer is an empty layout.
    const Layout farOffset = layOut(1e9, "0=120", "", 44100);
    EXPECT_TRUE(farOffset.markers.empty());
}

TEST(TempoLayout, ListsParseLikeTheReader)
{
    std::vector<StopEntry> stops;
    parseStopList("", stops);
    EXPECT_TRUE(stops.empty()); // an empty single item adds nothing
    parseStopList("1=", stops);
    EXPECT_TRUE(stops.empty());
    parseStopList("=0.5,2", stops); // in a list every item counts; no "=" gives beat 0
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].beat, 0.0);
    EXPECT_EQ(stops[0].seconds, 0.5);
    EXPECT_EQ(stops[1].beat, 0.0);

    std::vector<TempoEntry> tempos;
    parseTempoList("", tempos); // the single item is kept even when empty
    ASSERT_EQ(tempos.size(), 1u);
    EXPECT_EQ(tempos[0].bpm, 0.0);
    // A "," just after another starts the next item; a "," at the end adds none.
    tempos.clear();
    parseTempoList("0=120,,2=60,", tempos);
    ASSERT_EQ(tempos.size(), 2u);
    EXPECT_EQ(tempos[1].beat, 0.0);
    EXPECT_EQ(tempos[1].bpm, 60.0);
}
