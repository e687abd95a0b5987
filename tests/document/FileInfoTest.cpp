// SPDX-License-Identifier: GPL-3.0-or-later
// "--info FILE" picks the report by the kind of file: a song file is read, anything else decoded.
#include <gtest/gtest.h>

#include <sndfile.h>

#include "base/Utf8.h"
#include "document/FileInfo.h"
#include "support/AudioFixtures.h"

namespace {

// Runs printFileInfo with both standard streams captured, returns what went to stdout and hands
// the status back through the pointer. The tests write small songs or sounds into a temporary
// directory, pass a path through here and compare the JSON text. Expected samples are worked out
// at 44100 a second, from the tempo and stops in the song text.
std::string infoOf(const std::string& path, int* status)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    *status = printFileInfo(path.c_str());
    // The text is dropped, but the call must stay: it ends the stderr capture, and GoogleTest
    // allows one capturer per stream at a time, so the next infoOf would abort without it.
    testing::internal::GetCapturedStderr();
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(FileInfo, ReportsASongFileAsReadAndMusicAsDecoded)
{
    audiofixtures::TempDir dir;
    // The samples are interleaved, so 2 * 44100 values are 44100 stereo frames, one second.
    ASSERT_TRUE(audiofixtures::writeSound(dir.file("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                          std::vector<int16_t>(2 * 44100, 0)));
    // The upper-case extension is part of the test: "Song.SM" must still be taken for a song file.
    // Its music is named without a directory and is found beside the song.
    ASSERT_TRUE(audiofixtures::writeBytes(dir.file("Song.SM"),
                                          "#TITLE:Info;\n#MUSIC:a.wav;\n#OFFSET:0;\n#BPMS:0=120;\n"));
    int status = -1;
    const std::string song = infoOf(dir.file("Song.SM"), &status);
    EXPECT_EQ(status, 0);
    // rfind with position 0 can match at the start alone, so this tests how the report begins.
    EXPECT_EQ(song.rfind("{\"read\": true, \"title\": \"Info\"", 0), 0u) << song;
    EXPECT_NE(song.find("\"length\": 44100"), std::string::npos) << song;

    const std::string music = infoOf(dir.file("a.wav"), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(music, "{\"decoded\": true, \"length\": 44100, \"sourceRate\": 44100, \"channels\": 2, \"endsEarly\": false}\n");
}

// Each title goes through the song reader and out as JSON. A byte that can't be part of a
// well-formed sequence becomes its own U+FFFD (EF BF BD), so the three bytes of a surrogate print
// as three replacements, not one.
TEST(FileInfo, TextsThatAreNotWellFormedUtf8PrintAsReplacementCharacters)
{
    audiofixtures::TempDir dir;
    struct Case {
        const char* title;
        const char* printed;
    };
    // In the cut-short case the ";" after the title follows the unfinished sequence and must still
    // end the statement. In the last case the file holds two backslashes, which the reader
    // resolves to one and JSON doubles again.
    const Case cases[] = {
        {"caf\xC3\xA9 \xF0\x9F\x8E\xB5", "caf\xC3\xA9 \xF0\x9F\x8E\xB5"}, // well formed: kept
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},          // a surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // above U+10FFFF
        {"\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},          // overlong "/"
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                          // overlong, two bytes
        {"\xF5\x80\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // F5 lead byte
        {"a\xE2\x82", "a\xEF\xBF\xBD\xEF\xBF\xBD"},                        // cut short
        {"\x01\"\\\\", "\\u0001\\\"\\\\"}, // the file escapes its backslash
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(audiofixtures::writeBytes(dir.file("s.sm"), std::string("#TITLE:") + c.title + ";\n#BPMS:0=120;\n"));
        int status = -1;
        const std::string info = infoOf(dir.file("s.sm"), &status);
        EXPECT_NE(info.find(std::string("\"title\": \"") + c.printed + "\","), std::string::npos) << info;
        // The whole report is checked, not just the title, so no ill-formed byte may get out
        // through another field.
        EXPECT_TRUE(isValidUtf8(info)) << info;
    }
}

// Covers what the chart list keeps and what it normalizes: the steps type keeps its case, while
// the blanks around " Beginner " go and a blank description prints as an empty text. The
// Dance-Double chart is listed without a "notes" member.
TEST(FileInfo, ListsEveryChartInFileOrderWithItsNotes)
{
    audiofixtures::TempDir dir;
    ASSERT_TRUE(audiofixtures::writeSound(dir.file("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                          std::vector<int16_t>(2 * 4 * 44100, 0)));
    // 120 BPM with a half-second stop at beat 1: beat 2 sounds at 1.5 seconds.
    ASSERT_TRUE(audiofixtures::writeBytes(
        dir.file("s.sm"), "#MUSIC:a.wav;\n#OFFSET:0;\n#BPMS:0=120;\n#STOPS:1=0.5;\n"
                          "#NOTES:dance-single:My \"Edit\":Edit:12:0,0,0,0,0:2M00\n0000\n3L0F\n0004,0000\n0003\n0000\n0000;\n"
                          "#NOTES:Dance-Double: : Beginner :2: :10000000\n00000000\n00000000\n00000000;\n"
                          "#NOTES:dance-single: :Beginner:1: :0100\n0000\n0000\n0000;\n"));
    int status = -1;
    const std::string info = infoOf(dir.file("s.sm"), &status);
    EXPECT_EQ(status, 0);
    // Four rows a measure put one row on each beat, 22050 samples apart at 120 BPM. Beat 3 is
    // 66150 plus the 22050 of the stop, 88200. The roll starts there and ends on the second row of
    // the next measure, beat 5: 110250 + 22050 = 132300. Only holds and rolls carry an end.
    const std::string charts =
        "\"charts\": [{\"stepsType\": \"dance-single\", \"difficulty\": \"Edit\", \"meter\": 12, \"meterText\": \"12\", "
        "\"description\": \"My \\\"Edit\\\"\", \"notes\": ["
        "{\"beat\": 0.0, \"column\": 0, \"kind\": \"hold\", \"sample\": 0, \"endBeat\": 2.0, \"endSample\": 66150}, "
        "{\"beat\": 0.0, \"column\": 1, \"kind\": \"mine\", \"sample\": 0}, "
        "{\"beat\": 2.0, \"column\": 1, \"kind\": \"lift\", \"sample\": 66150}, "
        "{\"beat\": 2.0, \"column\": 3, \"kind\": \"fake\", \"sample\": 66150}, "
        "{\"beat\": 3.0, \"column\": 3, \"kind\": \"roll\", \"sample\": 88200, \"endBeat\": 5.0, \"endSample\": 132300}]}, "
        "{\"stepsType\": \"Dance-Double\", \"difficulty\": \"Beginner\", \"meter\": 2, \"meterText\": \"2\", "
        "\"description\": \"\"}, "
        "{\"stepsType\": \"dance-single\", \"difficulty\": \"Beginner\", \"meter\": 1, \"meterText\": \"1\", "
        "\"description\": \"\", \"notes\": [{\"beat\": 0.0, \"column\": 1, \"kind\": \"tap\", \"sample\": 0}]}]";
    EXPECT_NE(info.find(charts), std::string::npos) << info;
    // The arrows of the four editor charts stay as they were, beside the list.
    EXPECT_NE(info.find("\"arrows\": {\"easy\": [], \"medium\": [], \"hard\": [], \"challenge\": []}"), std::string::npos)
        << info;
}

// An escaped ":" must not split a field and an escaped ";" must not end the statement. If "Part\:
// one" were split, "one" would be taken for the difficulty and the fields after it would shift by
// one.
TEST(FileInfo, TextsAndChartDescriptionsPrintWithTheirEscapesResolved)
{
    audiofixtures::TempDir dir;
    ASSERT_TRUE(audiofixtures::writeBytes(
        dir.file("s.sm"), "#TITLE:Re\\:Mix \\; 2;\n#BPMS:0=120;\n"
                          "#NOTES:dance-single:Part\\: one:Hard:5:0,0,0,0,0:1000\n0000\n0000\n0000\n;\n"));
    int status = -1;
    const std::string info = infoOf(dir.file("s.sm"), &status);
    // The song names no music, and that alone doesn't make the report fail.
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("\"title\": \"Re:Mix ; 2\","), std::string::npos) << info;
    EXPECT_NE(info.find("\"description\": \"Part: one\""), std::string::npos) << info;
}
