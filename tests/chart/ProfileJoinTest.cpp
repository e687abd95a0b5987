// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting beat markers in a song whose tempo changes between whole beats: the interval left
// behind keeps every tempo change of the intervals it joins at its time.
#include "support/WorkspaceSession.h"

#include <random>

namespace {

constexpr int64_t MusicFrames = 30 * 44100;

const char* const Tempos[] = {
    "#OFFSET:0;\r\n#BPMS:0.000=120,2.500=60,5.750=140;",
    "#OFFSET:-0.070;\r\n#BPMS:0.000=150,3.333=95.5,6.250=210,9.750=133;\r\n#STOPS:4.500=0.2,8.125=0.3;",
    "#OFFSET:0;\r\n#BPMS:0.000=100,3.100=300,3.200=50,3.400=400,3.900=100;\r\n#STOPS:2.250=0.1;",
    "#OFFSET:0;\r\n#BPMS:0.000=120,4.250=-240,4.500=160,9.500=120;",
};

}  // namespace

// Random markers deleted: each point of the song plays at the sample it played before, at its
// beat in the joined numbering (a run of n intervals is one beat, each a 1/n of it).
TEST(ProfileJoin, DeletedMarkersKeepEveryPointOfTheTempoAtItsSample)
{
    for (unsigned seed = 1; seed <= 24; ++seed) {
        const char* tempo = Tempos[seed % std::size(Tempos)];
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + tempo);
        WorkspaceSession session;
        session.writeMusic(MusicFrames);
        ASSERT_TRUE(session.read(songText(tempo)));
        BeatChart& chart = session.chart();
        const size_t markers = std::min<size_t>(chart.beats.size(), 16);
        ASSERT_GE(markers, 8u);

        std::mt19937 random(seed);
        std::vector<bool> goes(chart.beats.size(), false);
        for (size_t i = 1; i + 1 < markers; ++i)
            goes[i] = random() % 3 == 0;
        // Points between markers (old beat) and where they are (sample), with their new beat.
        struct Point {
            double oldBeat;
            double newBeat;
            SamplePos sample;
        };
        std::vector<Point> points;
        double newFirst = 1.0; // the new beat of the interval run's first marker
        for (size_t first = 0; first + 1 < markers;) {
            size_t next = first + 1;
            while (next + 1 < markers && goes[next])
                ++next;
            const double count = static_cast<double>(next - first);
            for (size_t k = first; k < next; ++k)
                for (int step = 1; step < 8; ++step) {
                    const double oldBeat = static_cast<double>(k + 1) + step / 8.0;
                    const double newBeat = newFirst + (static_cast<double>(k - first) + step / 8.0) / count;
                    points.push_back({oldBeat, newBeat, session.music().beatToSample(oldBeat)});
                }
            newFirst += 1.0;
            first = next;
        }
        for (size_t i = 0; i < chart.beats.size(); ++i)
            chart.beats[i].selected = goes[i];
        chart.deleteSelected();
        for (const Point& point : points)
            EXPECT_NEAR(session.music().beatToSample(point.newBeat), point.sample, 1)
                << "old beat " << point.oldBeat << ", new beat " << point.newBeat;
    }
}

// Markers between even intervals join them into an even one, as they always have, also where
// other intervals of the song are uneven.
TEST(ProfileJoin, EvenIntervalsJoinIntoAnEvenOne)
{
    WorkspaceSession session(MusicFrames);
    session.beatsAt({0, 22050, 44100, 52000, 74050});
    BeatChart& chart = session.chart();
    chart.setTempoProfile(chart.beats[0], TempoProfile{{{0.5, 0.25}}});
    chart.beats[2].selected = true;
    chart.deleteSelected();
    EXPECT_EQ(session.markers(), (std::vector<SamplePos>{0, 22050, 52000, 74050}));
    EXPECT_EQ(chart.beats[1].tempoProfile, 0u);
    EXPECT_EQ(session.music().beatToSample(2.5), 37025);
    EXPECT_EQ(session.music().beatToSample(1.5), 5512);
}
