// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/WorkspaceSession.h"

using namespace std::string_literals;

namespace {

// Each test hands a short song text to a headless session and checks what the read leaves behind:
// header info, markers, stops, arrows, the music loaded and the messages shown. Most cases run in
// a fresh session, so nothing carries over from one text to the next. Generated music is written
// before the read wherever the length of the song or the file lookup matters.
const char* const NoTempo = "Error Reading Tempo Data: Not enough data.";
// One message covers two faults: a blank among the step characters, and a measure that is not made
// of whole four-character rows.
const char* const StepError = "Error Reading Step Data: Found Missing/Extra Steps or whitespace.";
// Added where the tempo must not be the cause of a failure, since a text without a tempo at beat 0
// ends in a tempo error.
const char* const Tempo120 = "#OFFSET:0.000;#BPMS:0.000=120.000;";

}  // namespace

// A tag counts only where it opens its statement, in capitals, and the first of two equal tags
// wins. In the comment case, "//" removes everything up to the line feed, the ";" included, so the
// title runs on into the next line and gives "Foo #ARTIST:Bar".
TEST(SmReader, HeaderTagsAsTheStatementsCutThem)
{
    struct Case {
        // A std::string rather than a char pointer, so that the case with a NUL inside keeps the
        // characters after it.
        std::string text;
        const char* title;
        const char* artist;
    };
    const Case cases[] = {
        {"#TITLE:Re:Mix;", "Re:Mix", ""},
        {"#TITLE:Foo\nBar;", "FooBar", ""},
        {"#TITLE:Foo // note;\n#ARTIST:Bar;", "Foo #ARTIST:Bar", ""},
        {"#TITLE: Foo;", " Foo", ""},
        {"#TITLE:A;#TITLE:B;", "A", ""},
        {"#title:Foo;", "", ""},
        {"#ARTIST:x;  #TITLE:Foo;", "", "x"},
        {"#TITLE:A;;#ARTIST:B;", "A", ""},
        {"#TITLE:A\r\n;#ARTIST:B\r\n;", "A", "B"},
        {"\xEF\xBB\xBF#TITLE:Bom;", "Bom", ""},
        {"#TITLE:Nul\0hidden\n;"s, "Nul", ""},
        // Only a line feed ends a line: the comment swallows the rest of a CR-only file.
        {"#TITLE:A;\r#ARTIST:B; // c\r#CREDIT:C;", "A", ""},
    };
    // The result of the read is not checked: in the CR-only case the comment also swallows the
    // tempo appended here, as no line feed ends it.
    for (const Case& c : cases) {
        WorkspaceSession session;
        session.read(c.text + "#BPMS:0=120;");
        EXPECT_EQ(session.info().title, c.title) << c.text;
        EXPECT_EQ(session.info().artist, c.artist) << c.text;
    }
    WorkspaceSession session;
    session.read("#TITLE:A;\r#ARTIST:B;\r#BPMS:0=120;");
    // Carriage returns stay in the text: "\r#ARTIST" is no header tag, and travels as read.
    EXPECT_EQ(session.info().artist, "");
    const SongKeep& keep = session.sm().kept();
    // The raw text of a statement keeps its leading carriage return and leaves out the closing
    // ";".
    EXPECT_TRUE(std::any_of(keep.statements.begin(), keep.statements.end(),
                            [&](const KeptStatement& s) { return keep.rawOf(s) == "\r#ARTIST:B"; }));
}

// Only "no", in either case, turns selectable off; an unknown word leaves it on. An empty display
// tempo counts as none, and the default text stays "100.000" although the song runs at 120.
TEST(SmReader, SelectableAndDisplayTempo)
{
    struct Case {
        const char* tags;
        bool selectable;
        bool useDefaultTempo;
        const char* displayBpm;
    };
    const Case cases[] = {
        {"", true, true, "100.000"},
        {"#SELECTABLE:YES;", true, true, "100.000"},
        {"#SELECTABLE:yes;", true, true, "100.000"},
        {"#SELECTABLE:NO;", false, true, "100.000"},
        {"#SELECTABLE:no;", false, true, "100.000"},
        {"#SELECTABLE:ROULETTE;", true, true, "100.000"},
        {"#DISPLAYBPM:;", true, true, "100.000"},
        {"#DISPLAYBPM:120:180;", true, false, "120:180"},
    };
    for (const Case& c : cases) {
        WorkspaceSession session;
        EXPECT_TRUE(session.read(std::string(c.tags) + Tempo120)) << c.tags;
        EXPECT_EQ(session.info().selectable, c.selectable) << c.tags;
        EXPECT_EQ(session.info().useDefaultTempo, c.useDefaultTempo) << c.tags;
        EXPECT_EQ(session.info().displayBpm, c.displayBpm) << c.tags;
    }
}

TEST(SmReader, ErrorsEndTheReadWithTheirMessage)
{
    const std::string easy = "#NOTES:dance-single: :easy:3:0,0,0,0,0:1000000000000000;";
    struct Case {
        std::string text;
        const char* message;
    };
    // The level cases each spoil one field of a chart that would otherwise read: no blank in the
    // description, one or three radar values instead of five, a space among the steps, or 15
    // characters where 16 make four rows.
    const Case cases[] = {
        {"#TITLE:nothing ends here", NoTempo},
        {"#TITLE:T;", NoTempo},
        {"#BPMS:1.000=120.000;", "Error Reading Tempo Data: Beat 0 not defined."},
        {std::string(Tempo120) + "#NOTES:dance-single::easy:3:0,0,0,0,0:1000000000000000;", "Error Reading Level Data."},
        {std::string(Tempo120) + "#NOTES:dance-double: :easy:3:0.5:1000000000000000;", "Error reading Groove Radar Data."},
        {std::string(Tempo120) + "#NOTES:dance-single: :easy:3:0,0,0:1000000000000000;", "Error reading Groove Radar Data."},
        {std::string(Tempo120) + "#NOTES:dance-single: :easy:3:0,0,0,0,0:1000 000000000000;", StepError},
        {std::string(Tempo120) + "#NOTES:dance-single: :easy:3:0,0,0,0,0:100000000000000;", StepError},
    };
    for (const Case& c : cases) {
        WorkspaceSession session;
        session.writeMusic(88200);
        EXPECT_FALSE(session.read(c.text)) << c.text;
        // This has to stop the test, because back() on an empty list is undefined.
        ASSERT_FALSE(session.messageTexts().empty()) << c.text;
        EXPECT_EQ(session.messageTexts().back(), c.message) << c.text;
        EXPECT_EQ(session.workspace->windowServices.messages().back().caption, "Error") << c.text;
        EXPECT_FALSE(session.sm().kept().valid);
    }
    // Accepted forms: an empty radar field, more than five radar values, long measures.
    const std::string accepted[] = {
        "#NOTES:dance-single: :easy:3: :1000000000000000;",
        "#NOTES:dance-single: :easy:3:1,2,3,4,5,6,7,8:1000000000000000;",
        "#NOTES:dance-single: :easy:3:0,0,0,0,0:" + std::string(768, '0') + ";",
        "#NOTES:  dance-single  :   :  Easy  : 3 :0,0,0,0,0:1000000000000000 ;",
    };
    // The 768 zeros make one measure of 192 rows.
    for (const std::string& notes : accepted) {
        WorkspaceSession session;
        session.writeMusic(88200);
        EXPECT_TRUE(session.read(std::string(Tempo120) + notes)) << notes;
    }
    // The workspace is called directly because the file must not exist; the failure gives exactly
    // one message.
    WorkspaceSession missing;
    EXPECT_FALSE(missing.workspace->readSong(missing.dir.file("absent.sm")));
    EXPECT_EQ(missing.workspace->windowServices.messages().size(), 1u);
}

TEST(SmReader, TempoBecomesMarkersAndStopsInTheMusic)
{
    WorkspaceSession session;
    session.writeMusic(88200);
    ASSERT_TRUE(session.read(songText("#OFFSET:0.000;#BPMS:0.000=120.000;#STOPS:1.000=0.500;")));
    // A beat lasts 22050 samples, and so does the half-second stop at beat 1. Beat 2 therefore
    // falls at 22050 + 22050 + 22050 = 66150, and beat 3 at 88200, the very end of the music,
    // still gets a marker.
    EXPECT_EQ(session.markers(), (std::vector<SamplePos>{0, 22050, 66150, 88200}));
    EXPECT_EQ(session.stops(), (std::vector<std::pair<SamplePos, SamplePos>>{{22050, 44100}}));
    EXPECT_EQ(session.workspace->musicPlayer.musicPath, session.dir.file("song.wav"));
    EXPECT_EQ(session.workspace->windowServices.title(), "Varnock Studio - [T]");

    WorkspaceSession fraction;
    fraction.writeMusic(121275);
    ASSERT_TRUE(fraction.read(songText("#BPMS:0.000=120.000,2.500=60.000;")));
    // Beat 2.5 lies at 55125; the remaining half beat at 60 BPM adds 22050, which puts beat 3 at
    // 77175. The change itself gets no marker.
    EXPECT_EQ(fraction.markers(), (std::vector<SamplePos>{0, 22050, 44100, 77175, 121275}));
    // The change at beat 2.5 is kept inside its interval, so the read has nothing to announce.
    EXPECT_TRUE(fraction.workspace->windowServices.messages().empty());
}

// Editor beats count from 1, so the first row of a chart without an offset is beat 1. A measure
// spans four beats however many rows it has: twelve rows step by a third of a beat.
TEST(SmReader, NotesBecomeArrowsOfTheirDifficulty)
{
    struct Case {
        const char* name;
        std::string tempo;
        std::string notes;
        const char* difficulty;
        int slot;
        std::vector<std::string> arrows;
    };
    const std::string fourRows = "1000\r\n0100\r\n0010\r\n0001\r\n";
    const std::string eightRows = "1000\r\n0100\r\n0010\r\n0001\r\n1000\r\n0100\r\n0010\r\n0001\r\n";
    // Hold and roll ends add no arrow of their own, so "3040" gives only the roll in column 2.
    // With the one-second offset, eight rows lose four, as two rows fill each beat.
    const Case cases[] = {
        {"four rows", "#BPMS:0=120;", fourRows, "Easy", 0, {"0@1", "1@2", "2@3", "3@4"}},
        {"hard in capitals", "#BPMS:0=120;", fourRows, "HARD", 2, {"0@1", "1@2", "2@3", "3@4"}},
        {"eight rows", "#BPMS:0=120;", eightRows, "Challenge", 3,
         {"0@1", "1@1.5", "2@2", "3@2.5", "0@3", "1@3.5", "2@4", "3@4.5"}},
        {"twelve rows", "#BPMS:0=120;", "1000\r\n0100\r\n0010\r\n" + std::string(36, '0'), "Medium", 1,
         {"0@1", "1@1.33333", "2@1.66667"}},
        {"holds and others", "#BPMS:0=120;", "2000\r\n0M00\r\n3040\r\n0031\r\n", "Easy", 0, {"0@1", "1@2", "2@3", "3@4"}},
        // One second before the music at 120 BPM: beats 0 and 1 lie before it, two rows skipped.
        {"offset, four rows", "#OFFSET:1.000;#BPMS:0=120;", fourRows + ",\r\n" + fourRows, "Easy", 0,
         {"2@1", "3@2", "0@3", "1@4", "2@5", "3@6"}},
        {"offset, eight rows", "#OFFSET:1.000;#BPMS:0=120;", eightRows, "Easy", 0, {"0@1", "1@1.5", "2@2", "3@2.5"}},
        {"beginner dropped", "#BPMS:0=120;", fourRows, "Beginner", 0, {}},
        {"one measure without a comma", "#BPMS:0=120;", "0001000000000000", "Easy", 0, {"3@1"}},
    };
    // The music lasts ten seconds, 20 beats at 120 BPM, so no arrow falls past its end.
    for (const Case& c : cases) {
        WorkspaceSession session;
        session.writeMusic(441000);
        ASSERT_TRUE(session.read(songText(c.tempo, c.notes, c.difficulty))) << c.name;
        EXPECT_EQ(session.arrows(c.slot), c.arrows) << c.name;
    }

    WorkspaceSession colours;
    colours.writeMusic(441000);
    ASSERT_TRUE(colours.read(songText("#BPMS:0=120;", eightRows)));
    EXPECT_EQ(colours.chart().arrows[0][1].snapColour, 1); // the off-beat of 8 rows is an 8th
}

TEST(SmReader, MusicIsFoundBesideTheSongWhateverTheCase)
{
    WorkspaceSession session;
    session.writeMusic(44100, "Song.OGG.wav");
    // The folder must exist before the music is written into it.
    std::filesystem::create_directories(session.dir.file("sub"));
    session.writeMusic(44100, "sub/Track.wav");
    ASSERT_TRUE(session.read("#MUSIC:song.ogg.WAV;#BPMS:0=120;"));
    EXPECT_EQ(session.workspace->musicPlayer.musicPath, session.dir.file("Song.OGG.wav"));
    EXPECT_EQ(session.workspace->musicPlayer.length(), 44100);
    // A backslash separates folders, and the dot and space at the end of the name are ignored.
    ASSERT_TRUE(session.read("#MUSIC:SUB\\track.wav. ;#BPMS:0=120;"));
    EXPECT_EQ(session.workspace->musicPlayer.musicPath, session.dir.file("sub/Track.wav"));

    // Two names that differ only in case: neither is taken.
    session.writeMusic(44100, "twin.wav");
    // The two files exist side by side only on a file system that tells case apart.
    session.writeMusic(44100, "TWIN.wav");
    ASSERT_TRUE(session.read("#MUSIC:Twin.wav;#BPMS:0=120;"));
    // Length 0 shows that the track from the read before is gone; the song itself still reads,
    // with a message.
    EXPECT_EQ(session.workspace->musicPlayer.length(), 0);
    EXPECT_FALSE(session.messageTexts().empty());
}
