// SPDX-License-Identifier: GPL-3.0-or-later
// Tempo and first-beat detection on generated music of known beat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "support/SyntheticBeats.h"
#include "timeline/TempoDetection.h"

namespace {

using synthbeats::Material;
using synthbeats::Spec;

// One row of the parameterised accuracy test. The spec is both the recipe for the rendered music
// and the expected answer, so its bpm and firstBeat are compared directly with what detectTempo
// finds. The BPM tolerance is absolute; the beat tolerance is in milliseconds although the spec
// counts seconds. The name becomes the end of the test's name, so it must be unique within its
// suite and hold only letters, digits and underscores.
struct AccuracyCase {
    const char* name;
    Spec spec;
    double bpmTolerance;
    double firstBeatToleranceMs;
};

// Fields not set here keep the defaults of Spec. Noise comes before swing, so a swung but
// noiseless spec needs an explicit 0, as in clicks(174.25, 0.101, 0, 0.667).
Spec clicks(double bpm, double firstBeat, double noise = 0, double swing = 0)
{
    Spec s;
    s.bpm = bpm;
    s.firstBeat = firstBeat;
    s.noise = noise;
    s.swing = swing;
    return s;
}

// Works on a copy, and replaces the length as well as the material: a length set earlier is lost,
// becoming 20 unless one is passed.
Spec withMaterial(Spec s, Material m, double seconds = 20)
{
    s.material = m;
    s.seconds = seconds;
    return s;
}

class DetectionAccuracy : public testing::TestWithParam<AccuracyCase> {};

TEST_P(DetectionAccuracy, FindsTheTempoAndTheFirstBeat)
{
    const AccuracyCase& c = GetParam();
    const TempoDetection found = detectTempo(synthbeats::render(c.spec), 44100);
    // The proposal is read only after this check, which ends the test on any other outcome.
    ASSERT_EQ(found.outcome, TempoDetection::Outcome::Found);
    const double bpmError = found.proposal.bpm - c.spec.bpm;
    // Signed, so the printed line tells late from early: 0.2513 s found for 0.250 s gives +1.3 ms,
    // inside a tolerance of 2.
    const double firstBeatErrorMs = (found.proposal.firstBeat - c.spec.firstBeat) * 1000;
    std::printf("%-28s bpm %9.4f (error %+.4f)  first beat %8.4f s (error %+.3f ms)  confidence %.2f\n", c.name,
                found.proposal.bpm, bpmError, found.proposal.firstBeat, firstBeatErrorMs, found.proposal.confidence);
    EXPECT_NEAR(found.proposal.bpm, c.spec.bpm, c.bpmTolerance);
    EXPECT_NEAR(firstBeatErrorMs, 0, c.firstBeatToleranceMs);
    // A steady tempo must stay in one piece; noise or swing may not split it.
    EXPECT_EQ(found.proposal.sections.size(), 1u);
}

// Some first beats lie several beat periods in. At 240 BPM a beat lasts 0.25 s, so 2.003 s is
// about eight periods after the start, and an answer that is right in phase but one beat early
// misses by 250 ms.
INSTANTIATE_TEST_SUITE_P(
    ClicksAndDrums, DetectionAccuracy,
    testing::Values(AccuracyCase{"clicks_80", clicks(80, 0.250), 0.01, 2},
                    AccuracyCase{"clicks_97_3_offset", clicks(97.3, 1.337), 0.01, 2},
                    AccuracyCase{"clicks_120", clicks(120, 0.0), 0.01, 2},
                    AccuracyCase{"clicks_137_5_noise", clicks(137.5, 0.612, 0.02), 0.01, 2},
                    AccuracyCase{"clicks_174_25_swing", clicks(174.25, 0.101, 0, 0.667), 0.01, 2},
                    AccuracyCase{"clicks_240_noise_swing", clicks(240, 2.003, 0.02, 0.6), 0.01, 2},
                    AccuracyCase{"drums_90", withMaterial(clicks(90, 0.47), Material::Drums), 0.01, 2},
                    AccuracyCase{"drums_155_5_noise", withMaterial(clicks(155.5, 0.9, 0.01), Material::Drums), 0.01, 2},
                    AccuracyCase{"drums_212_swing", withMaterial(clicks(212, 0.05, 0, 0.667), Material::Drums), 0.01, 2}),
    [](const testing::TestParamInfo<AccuracyCase>& info) { return std::string(info.param.name); });

// Chords blur the onsets, so these cases get longer music and wider tolerances. The prefix must
// differ from the other suite's, since both instantiate the same fixture.
INSTANTIATE_TEST_SUITE_P(
    ChordsAndKick, DetectionAccuracy,
    testing::Values(AccuracyCase{"music_88_8", withMaterial(clicks(88.8, 0.333), Material::ChordsAndKick, 25), 0.05, 5},
                    AccuracyCase{"music_128", withMaterial(clicks(128, 1.25), Material::ChordsAndKick, 25), 0.05, 5},
                    AccuracyCase{"music_171_43_noise", withMaterial(clicks(171.43, 0.7, 0.01), Material::ChordsAndKick, 25), 0.05, 5},
                    AccuracyCase{"music_236", withMaterial(clicks(236, 0.2), Material::ChordsAndKick, 25), 0.05, 5}),
    [](const testing::TestParamInfo<AccuracyCase>& info) { return std::string(info.param.name); });

TEST(TempoDetection, ATempoChangeInTheMiddleGivesTwoSections)
{
    struct Change {
        Material material;
        double before, after;
    };
    for (const Change& c : {Change{Material::Clicks, 120, 150}, Change{Material::Drums, 174.5, 140.25},
                            Change{Material::ChordsAndKick, 128, 96}}) {
        Spec spec = withMaterial(clicks(c.before, 0.8), c.material, 30);
        // The beat index that falls about 15 s after the first beat, rounded down: 120 BPM gives
        // 30, 174.5 BPM gives 43 from 43.625.
        spec.changeAtBeat = static_cast<int>(15 * c.before / 60);
        spec.bpmAfter = c.after;
        const std::vector<double> beats = synthbeats::beatTimes(spec);
        const double change = beats[static_cast<size_t>(spec.changeAtBeat)];
        const TempoDetection found = detectTempo(synthbeats::render(spec), 44100);
        ASSERT_EQ(found.outcome, TempoDetection::Outcome::Found);
        const std::vector<TempoSection>& sections = found.proposal.sections;
        // Must stop the test on failure, because sections[1] is indexed below.
        ASSERT_EQ(sections.size(), 2u) << c.before << " to " << c.after;
        std::printf("change %.2f -> %.2f at %.4f s: sections %.4f (first beat %.4f), %.4f from %.4f s\n", c.before, c.after,
                    change, sections[0].bpm, sections[0].firstBeat, sections[1].bpm, sections[1].firstBeat);
        EXPECT_NEAR(sections[0].bpm, c.before, 0.01);
        EXPECT_NEAR(sections[0].firstBeat, 0.8, 0.002);
        // The first section covers the lead-in too: it starts at 0 although its first beat is at
        // 0.8 s.
        EXPECT_EQ(sections[0].start, 0.0);
        EXPECT_NEAR(sections[1].bpm, c.after, 0.01);
        // The new tempo starts on the beat where the old one ends.
        EXPECT_NEAR(sections[1].firstBeat, change, 0.002);
        EXPECT_EQ(sections[1].start, sections[1].firstBeat);
        EXPECT_EQ(found.proposal.bpm, sections[0].bpm);
    }
}

TEST(TempoDetection, CandidatesListTheTempoFirstWithItsMultiplesBelow)
{
    const TempoDetection found = detectTempo(synthbeats::render(clicks(100, 0.5)), 44100);
    ASSERT_EQ(found.outcome, TempoDetection::Outcome::Found);
    const std::vector<TempoCandidate>& candidates = found.proposal.candidates;
    ASSERT_GE(candidates.size(), 2u);
    EXPECT_NEAR(candidates[0].bpm, 100, 0.01);
    EXPECT_EQ(candidates[0].confidence, found.proposal.confidence);
    // The double may stand anywhere in the list. Entry 0 is already known to be near 100, so only
    // a later one can match.
    EXPECT_TRUE(std::any_of(candidates.begin(), candidates.end(), [](const TempoCandidate& c) { return std::abs(c.bpm - 200) < 0.01; }));
    // Strictly less, so a tie for first place fails; the order among the others is not checked.
    for (size_t i = 1; i < candidates.size(); ++i)
        EXPECT_LT(candidates[i].confidence, candidates[0].confidence);
}

TEST(TempoDetection, MusicWithoutABeatFindsNone)
{
    Spec oneHit = clicks(120, 1.0);
    // The next beat would come at 1.5 s, after the music ends.
    oneHit.seconds = 1.2;  // a single click
    Spec noise = clicks(120, 0.5, 0.1);
    // Ends before the first beat at 0.5 s, so no click is reached.
    noise.seconds = 0.3;  // noise begins, nothing after
    const std::vector<std::vector<float>> musics{{}, std::vector<float>(44100 * 5, 0.0f), synthbeats::render(oneHit),
                                                 synthbeats::render(noise), std::vector<float>(100, 1.0f)};
    for (const std::vector<float>& music : musics)
        EXPECT_EQ(detectTempo(music, 44100).outcome, TempoDetection::Outcome::NoBeat) << music.size() << " samples";
}

TEST(TempoDetection, DamagedSamplesAreHeardAsSilence)
{
    std::vector<float> music = synthbeats::render(clicks(133, 0.4));
    // Spoils the fourth second, alternating infinity and NaN. The index is unchecked, so the
    // rendered music must last at least 4 s. At 133 BPM about two beats are lost, yet the
    // tolerances below are those of undamaged clicks.
    for (size_t i = 44100 * 3; i < 44100 * 4; ++i)
        music[i] = i % 2 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    const TempoDetection found = detectTempo(music, 44100);
    ASSERT_EQ(found.outcome, TempoDetection::Outcome::Found);
    EXPECT_NEAR(found.proposal.bpm, 133, 0.01);
    EXPECT_NEAR(found.proposal.firstBeat, 0.4, 0.002);
}

TEST(TempoDetection, CancellingStopsSoonAndReportsCancelled)
{
    const std::vector<float> music = synthbeats::render(clicks(120, 0.5));
    for (double stopAt : {0.0, 0.5, 0.9}) {
        int callsAfterStop = 0;
        bool stopped = false;
        // Below any valid fraction, so a first report of 0.0 still counts as rising.
        double last = -1;
        bool rising = true;
        const TempoDetection found = detectTempo(music, 44100, [&](double fraction) {
            rising = rising && fraction >= last && fraction <= 1.0;
            last = fraction;
            // Tested before stopped is updated, so the call that asks for the stop is not itself
            // counted, only later ones.
            if (stopped)
                ++callsAfterStop;
            stopped = stopped || fraction >= stopAt;
            return !stopped;
        });
        EXPECT_EQ(found.outcome, TempoDetection::Outcome::Cancelled) << stopAt;
        EXPECT_EQ(callsAfterStop, 0) << stopAt;
        EXPECT_TRUE(rising);
    }
    // Reported all the way to the end when not cancelled.
    double last = 0;
    EXPECT_EQ(detectTempo(music, 44100, [&](double f) { last = f; return true; }).outcome, TempoDetection::Outcome::Found);
    // Exact on purpose: the final report must be 1.0 itself, not a value near it.
    EXPECT_EQ(last, 1.0);
}

}  // namespace
