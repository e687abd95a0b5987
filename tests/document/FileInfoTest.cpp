// "--info FILE" picks the report by the kind of file: a song file is read, anything else decoded.
#include <gtest/gtest.h>

#include <sndfile.h>

#include "document/FileInfo.h"
#include "support/AudioFixtures.h"

namespace {

std::string infoOf(const std::string& path, int* status)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    *status = printFileInfo(path.c_str());
    testing::internal::GetCapturedStderr();
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(FileInfo, ReportsASongFileAsReadAndMusicAsDecoded)
{
    audiofixtures::TempDir dir;
    ASSERT_TRUE(audiofixtures::writeSound(dir.file("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                          std::vector<int16_t>(2 * 44100, 0)));
    ASSERT_TRUE(audiofixtures::writeBytes(dir.file("Song.SM"),
                                          "#TITLE:Info;\n#MUSIC:a.wav;\n#OFFSET:0;\n#BPMS:0=120;\n"));
    int status = -1;
    const std::string song = infoOf(dir.file("Song.SM"), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(song.rfind("{\"read\": true, \"title\": \"Info\"", 0), 0u) << song;
    EXPECT_NE(song.find("\"length\": 44100"), std::string::npos) << song;

    const std::string music = infoOf(dir.file("a.wav"), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(music, "{\"decoded\": true, \"length\": 44100, \"sourceRate\": 44100, \"channels\": 2}\n");
}
