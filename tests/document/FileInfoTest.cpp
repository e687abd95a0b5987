// "--info FILE" picks the report by the kind of file: a song file is read, anything else decoded.
#include <gtest/gtest.h>

#include <sndfile.h>

#include "base/Utf8.h"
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
    EXPECT_EQ(music, "{\"decoded\": true, \"length\": 44100, \"sourceRate\": 44100, \"channels\": 2, \"endsEarly\": false}\n");
}

TEST(FileInfo, TextsThatAreNotWellFormedUtf8PrintAsReplacementCharacters)
{
    audiofixtures::TempDir dir;
    struct Case {
        const char* title;
        const char* printed;
    };
    const Case cases[] = {
        {"caf\xC3\xA9 \xF0\x9F\x8E\xB5", "caf\xC3\xA9 \xF0\x9F\x8E\xB5"}, // well formed: kept
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},          // a surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // above U+10FFFF
        {"\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},          // overlong "/"
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                          // overlong, two bytes
        {"\xF5\x80\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // F5 lead byte
        {"a\xE2\x82", "a\xEF\xBF\xBD\xEF\xBF\xBD"},                        // cut short
        {"\x01\"\\", "\\u0001\\\"\\\\"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(audiofixtures::writeBytes(dir.file("s.sm"), std::string("#TITLE:") + c.title + ";\n#BPMS:0=120;\n"));
        int status = -1;
        const std::string info = infoOf(dir.file("s.sm"), &status);
        EXPECT_NE(info.find(std::string("\"title\": \"") + c.printed + "\","), std::string::npos) << info;
        EXPECT_TRUE(isValidUtf8(info)) << info;
    }
}
