// SPDX-License-Identifier: GPL-3.0-or-later
// The headless report about a music file.
#include <gtest/gtest.h>

#include <sndfile.h>

#include "document/FileInfo.h"
#include "support/AudioFixtures.h"

// Checks the JSON line and the status of printFileInfo for a sound that decodes and for bytes that
// don't. The length counts frames after conversion to 44100 Hz, while the rate and channels are
// those of the source.
TEST(FileInfo, ReportsTheDecodedLengthAndTheSourceFormat)
{
    audiofixtures::TempDir dir;
    const std::string mono = dir.file("mono.wav");
    // Half a second at 22050 Hz mono becomes 22050 frames at 44100 Hz.
    ASSERT_TRUE(audiofixtures::writeSound(mono, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1,
                                          std::vector<int16_t>(11025, 0)));
    testing::internal::CaptureStdout();
    EXPECT_EQ(printFileInfo(mono.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "{\"decoded\": true, \"length\": 22050, \"sourceRate\": 22050, \"channels\": 1, \"endsEarly\": false}\n");

    const std::string garbage = dir.file("garbage.ogg");
    ASSERT_TRUE(audiofixtures::writeBytes(garbage, std::string(3000, '\x11')));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // A failed decode still prints a complete JSON line with zeros, so a script can parse stdout
    // either way.
    EXPECT_EQ(printFileInfo(garbage.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "{\"decoded\": false, \"length\": 0, \"sourceRate\": 0, \"channels\": 0, \"endsEarly\": false}\n");
    // The error goes to stderr and names the file, which keeps stdout pure JSON.
    EXPECT_NE(testing::internal::GetCapturedStderr().find(garbage), std::string::npos);
}
