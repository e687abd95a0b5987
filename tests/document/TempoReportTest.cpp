// SPDX-License-Identifier: GPL-3.0-or-later
// "--detect-tempo MUSIC": the proposal as JSON, and a status a script can test.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstdio>
#include <string>

#include "document/TempoReport.h"
#include "support/AudioFixtures.h"
#include "support/SyntheticBeats.h"

namespace {

// Runs printTempoDetection with both streams captured, returns its stdout and stores its status.
// The stderr text is thrown away, but fetching it ends that capture so the next call can start
// one. The tests feed it a generated drum track, then files with nothing to find.
std::string reportOf(const std::string& path, int* status)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    *status = printTempoDetection(path.c_str());
    testing::internal::GetCapturedStderr();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(TempoReport, PrintsTheTempoFirstBeatAndSectionsOfAMusicFile)
{
    audiofixtures::TempDir dir;
    synthbeats::Spec spec;
    spec.material = synthbeats::Material::Drums;
    spec.bpm = 145;
    spec.firstBeat = 0.25;
    spec.seconds = 12;
    // A lossy format on purpose: detection has to cope with decoded music, not just with exact
    // samples.
    ASSERT_TRUE(audiofixtures::writeSound(dir.file("song.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2,
                                          synthbeats::renderStereo16(spec)));
    int status = -1;
    const std::string json = reportOf(dir.file("song.ogg"), &status);
    EXPECT_EQ(status, 0) << json;
    double bpm = 0, firstBeat = 0;
    // A result of 2 means the fixed text matched and both numbers were read. It is an ASSERT
    // because the checks below use those numbers.
    ASSERT_EQ(std::sscanf(json.c_str(), "{\"found\": true, \"bpm\": %lf, \"firstBeat\": %lf", &bpm, &firstBeat), 2) << json;
    // Ogg Vorbis smears each hit a little; the grid still sits within a millisecond.
    EXPECT_NEAR(bpm, 145, 0.01);
    EXPECT_NEAR(firstBeat, 0.25, 0.002);
    // The search text stops after "145.0", which leaves the later decimals free. The first section
    // starts at 0, not at the first beat at 0.25.
    EXPECT_NE(json.find("\"sections\": [{\"start\": 0.000000, \"bpm\": 145.0"), std::string::npos) << json;
    EXPECT_NE(json.find("\"candidates\": [{\"bpm\": 145.0"), std::string::npos) << json;
    EXPECT_EQ(json.back(), '\n');
}

// The two failures print differently: a file that can't be decoded says so, while silence decodes
// but has no onsets. Both give status 1, so a script needs the JSON to tell them apart.
TEST(TempoReport, MusicThatCannotBeReadOrHasNoBeatEndsWithStatusOne)
{
    audiofixtures::TempDir dir;
    ASSERT_TRUE(audiofixtures::writeBytes(dir.file("broken.wav"), "RIFF, but nothing else"));
    // Three seconds of stereo zeros: valid music without a single hit.
    ASSERT_TRUE(audiofixtures::writeSound(dir.file("silence.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                          std::vector<int16_t>(2 * 44100 * 3, 0)));
    int status = -1;
    EXPECT_EQ(reportOf(dir.file("broken.wav"), &status), "{\"found\": false, \"decoded\": false}\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(reportOf(dir.file("missing.mp3"), &status), "{\"found\": false, \"decoded\": false}\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(reportOf(dir.file("silence.wav"), &status), "{\"found\": false, \"onsets\": 0}\n");
    EXPECT_EQ(status, 1);
}
