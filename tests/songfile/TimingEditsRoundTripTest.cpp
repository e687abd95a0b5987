// SPDX-License-Identifier: GPL-3.0-or-later
// Random timing edits on a generated song never lose a beat, and what they leave survives a save
// and a read: the same markers, stops and arrow beats, every arrow at the same sample.
#include "support/WorkspaceSession.h"

#include <algorithm>
#include <random>

#include "chart/TimingSafety.h"
#include "chart/TypedOffset.h"
#include "chart/TypedTiming.h"

namespace {

constexpr int64_t MusicFrames = 20 * 44100;

// One drag of a random selection, as the mouse does it: the step the rules allow, then the tidy-up.
void dragSomething(BeatChart& chart, std::mt19937& random)
{
    for (auto* list : {&chart.beats, &chart.stops})
        for (ChartObject& object : *list)
            object.selected = random() % 4 == 0;
    const int64_t wanted = static_cast<int64_t>(random() % 60001) - 30000;
    const int64_t step = safeTimingStep(chart.beats, chart.stops, MusicFrames, wanted, true);
    for (auto* list : {&chart.beats, &chart.stops})
        for (ChartObject& object : *list)
            if (object.selected)
                object.samplePos += static_cast<SamplePos>(step);
    chart.normalize();
    chart.noteEdit(true);
}

std::vector<SamplePos> arrowSamples(WorkspaceSession& session)
{
    std::vector<SamplePos> samples;
    for (const ChartObject& arrow : session.chart().currentArrows())
        samples.push_back(session.music().beatToSample(arrow.beat));
    return samples;
}

// Random edits of the song in the session, then a save and a read.
void checkRandomEdits(WorkspaceSession& session, unsigned seed)
{
    {
        std::mt19937 random(seed);
        for (int beat = 1; beat <= 22; ++beat) {
            session.arrowAt(beat % 4, beat);
            session.arrowAt((beat + 1) % 4, beat + 0.5);
        }
        size_t markerCount = session.chart().beats.size();
        const std::vector<std::string> arrowBeats = session.arrows();

        for (int edit = 0; edit < 25; ++edit) {
            BeatChart& chart = session.chart();
            switch (random() % 9) {
            case 0:
            case 1: dragSomething(chart, random); break;
            case 2: {
                // A stop at a random place among the markers, of the default length.
                const SamplePos first = chart.beats.front().samplePos;
                const SamplePos last = chart.beats.back().samplePos;
                session.moveTo(first + static_cast<SamplePos>(random() % static_cast<unsigned>(last - first)));
                chart.insert(InsertStopHere);
                break;
            }
            case 4: {
                // Set Tempo on a few intervals (refused when the markers would leave the music).
                const size_t first = random() % (chart.beats.size() - 1);
                const size_t last = std::min(chart.beats.size() - 2, first + random() % 3);
                setIntervalTempo(chart, first, last, 70.0 + static_cast<double>(random() % 1500) / 10.0, MusicFrames);
                break;
            }
            case 5: {
                // Set Offset: everything moves by whole samples.
                std::string refusal;
                shiftAllTiming(chart, static_cast<int64_t>(random() % 4001) - 2000, MusicFrames, refusal);
                break;
            }
            case 6:
                // Set Stop Length, in samples.
                if (chart.stops.size() >= 2)
                    setStopLength(chart, random() % (chart.stops.size() / 2), 500 + random() % 20000, MusicFrames);
                break;
            case 7:
                // A nudge of the whole timing, as the keys give it.
                chart.nudgeTiming(random() % 2 ? 1.0 : -10.0);
                break;
            case 8: {
                // The advanced autofill between two neighbouring markers.
                const size_t at = random() % (chart.beats.size() - 1);
                for (ChartObject& marker : chart.beats)
                    marker.selected = false;
                chart.beats[at].selected = true;
                chart.beats[at + 1].selected = true;
                const size_t before = chart.beats.size();
                chart.fillBetweenSelected(static_cast<int32_t>(1 + random() % 3));
                ASSERT_GE(chart.beats.size(), before) << "edit " << edit;
                markerCount = chart.beats.size();
                for (ChartObject& marker : chart.beats)
                    marker.selected = false;
                break;
            }
            default:
                if (chart.stops.size() >= 2) {
                    const size_t pair = random() % (chart.stops.size() / 2);
                    chart.stops.erase(chart.stops.begin() + static_cast<std::ptrdiff_t>(2 * pair),
                                      chart.stops.begin() + static_cast<std::ptrdiff_t>(2 * pair + 2));
                    chart.normalize();
                    chart.noteEdit(true);
                }
                break;
            }
            ASSERT_EQ(chart.beats.size(), markerCount) << "edit " << edit;
            ASSERT_EQ(session.arrows(), arrowBeats) << "edit " << edit;
            // Every stop lies inside one marker interval.
            for (size_t i = 0; i + 1 < chart.stops.size(); i += 2)
                for (const ChartObject& marker : chart.beats)
                    ASSERT_FALSE(marker.samplePos > chart.stops[i].samplePos &&
                                 marker.samplePos <= chart.stops[i + 1].samplePos)
                        << "edit " << edit;
        }

        const std::vector<SamplePos> markers = session.markers();
        const auto stops = session.stops();
        const std::vector<SamplePos> samples = arrowSamples(session);
        const std::string path = session.dir.file("edited.sm");
        ASSERT_TRUE(session.workspace->writeSong(path));
        ASSERT_TRUE(session.workspace->readSong(path));
        // The reader also places the beats the tempo implies before the first marker and after
        // the last one, to the ends of the music; the saved markers are a run among them.
        const std::vector<SamplePos> read = session.markers();
        const auto first = std::find(read.begin(), read.end(), markers.front());
        ASSERT_NE(first, read.end());
        const auto before = static_cast<size_t>(first - read.begin());
        ASSERT_GE(read.size(), before + markers.size());
        EXPECT_EQ(std::vector<SamplePos>(first, first + static_cast<std::ptrdiff_t>(markers.size())), markers);
        EXPECT_EQ(session.stops(), stops);
        EXPECT_EQ(arrowSamples(session), samples);
        std::vector<double> beats;
        for (const ChartObject& arrow : session.chart().currentArrows())
            beats.push_back(arrow.beat - static_cast<double>(before));
        std::vector<double> expectedBeats;
        for (int beat = 1; beat <= 22; ++beat) {
            expectedBeats.push_back(beat);
            expectedBeats.push_back(beat + 0.5);
        }
        EXPECT_EQ(beats, expectedBeats);
    }
}

}  // namespace

TEST(TimingEdits, RandomEditsKeepEveryBeatThroughSaveAndRead)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        WorkspaceSession session(MusicFrames);
        session.song(24, 100.0 + seed * 7.3, 5000 + static_cast<SamplePos>(seed) * 311);
        checkRandomEdits(session, seed);
    }
}

// The same on songs whose tempo changes and stops fall between whole beats: the intervals that
// hold them keep their uneven tempo through the edits and the save.
TEST(TimingEdits, RandomEditsKeepTempoChangesBetweenBeats)
{
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        WorkspaceSession session;
        session.writeMusic(MusicFrames);
        const std::string bpm = std::to_string(110 + 9 * seed);
        ASSERT_TRUE(session.read(songText("#OFFSET:-0." + std::to_string(100 + 37 * seed) + ";\r\n#BPMS:0.000=" + bpm +
                                          ",2.500=150,6.250=" + bpm + ",9.750=88.5,10.333=" + bpm + ",17.125=210;\r\n" +
                                          "#STOPS:4.500=0.2,12.250=0.125;")));
        ASSERT_EQ(session.chart().tempoProfiles.size(), 6u); // none, and one for each interval with a change
        checkRandomEdits(session, seed);
    }
}
