// SPDX-License-Identifier: GPL-3.0-or-later
// Backslash escapes: a "\" takes the next character literally in a statement's value and in a
// chart's fields, the writer escapes what would otherwise read differently, and a section
// nobody touched is saved as it was read, escapes and all.
#include <gtest/gtest.h>

#include "songfile/SmEscapes.h"
#include "support/WorkspaceSession.h"

namespace {

const std::string Tempo = "#BPMS:0=120;\r\n";
const std::string Notes = "1000\r\n0000\r\n0000\r\n0000\r\n";

std::string chartWithDescription(const std::string& description)
{
    return "#NOTES:\r\n     dance-single:\r\n     " + description +
           ":\r\n     Easy:\r\n     3:\r\n     0,0,0,0,0:\r\n" + Notes + ";\r\n";
}

}  // namespace

TEST(Escapes, StatementValuesTakeTheEscapedCharacterLiterally)
{
    struct Case {
        const char* header;  // the statements before the tempo
        const char* title;
        const char* artist;
    };
    const Case cases[] = {
        {"#TITLE:A\\;B;#ARTIST:C;", "A;B", "C"},
        {"#TITLE:Re\\:Mix;", "Re:Mix", ""},
        {"#TITLE:Re:Mix;", "Re:Mix", ""},               // only the first ":" ends the tag
        {"#TITLE:back\\\\;#ARTIST:C;", "back\\", "C"},  // an escaped backslash escapes nothing
        {"#TITLE:\\\\\\;x;", "\\;x", ""},
        {"#TITLE:a\\//b;#ARTIST:C;", "a//b", "C"},  // no comment starts
        {"#TITLE:a/\\/b;", "a//b", ""},
        {"#TITLE:line\\\r\nbreak;", "linebreak", ""},  // a "\" at a line's end goes with it
        {"#TITLE:end\\\n;#ARTIST:C;", "end", "C"},
        {"#TITLE:x\\y;", "xy", ""},
    };
    for (const Case& c : cases) {
        WorkspaceSession session;
        session.writeMusic(441000);
        ASSERT_TRUE(session.read(std::string(c.header) + "\r\n#MUSIC:song.wav;\r\n" + Tempo)) << c.header;
        EXPECT_EQ(session.info().title, c.title) << c.header;
        EXPECT_EQ(session.info().artist, c.artist) << c.header;
        EXPECT_TRUE(session.music().hasMusic()) << c.header;
    }
}

TEST(Escapes, ChartFieldsTakeTheEscapedCharacterLiterally)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Mix\\: take 2", "Mix: take 2"},
        {"semi\\;colon", "semi;colon"},
        {"a\\\\", "a\\"},
    };
    for (const auto& [written, read] : cases) {
        WorkspaceSession session;
        session.writeMusic(441000);
        ASSERT_TRUE(session.read(songText(Tempo) + chartWithDescription(written)))
            << written << " " << ::testing::PrintToString(session.messageTexts());
        EXPECT_EQ(session.sm().kept().charts[0].description, read) << written;
        EXPECT_EQ(session.notes(0), std::vector<std::string>{"10@1"}) << written;
    }
}

TEST(Escapes, WrittenTextsReadBackAsTheyWere)
{
    // Header texts and a chart's description with every character that needs an escape, saved
    // with an edited chart (so its section is written anew) and read again.
    const std::string texts[] = {"A;B", "back\\slash", "x//y", "Re:Mix", "\\;:", "end\\"};
    for (const std::string& text : texts) {
        WorkspaceSession session;
        session.writeMusic(441000);
        ASSERT_TRUE(session.read(songText(Tempo) + chartWithDescription(escapeFieldText(text))));
        ASSERT_EQ(session.sm().kept().charts[0].description, text);
        session.info().title = text;
        session.info().artist = text;
        session.arrowAt(1, 2.0);
        ASSERT_TRUE(session.workspace->writeSong(session.dir.file("saved.sm")));
        const std::string saved = audiofixtures::readBytes(session.dir.file("saved.sm"));

        WorkspaceSession again;
        again.writeMusic(441000);
        ASSERT_TRUE(again.read(saved, "saved.sm")) << saved;
        EXPECT_EQ(again.info().title, text) << saved;
        EXPECT_EQ(again.info().artist, text) << saved;
        EXPECT_EQ(again.sm().kept().charts[0].description, text) << saved;
        EXPECT_EQ(again.notes(0), (std::vector<std::string>{"10@1", "11@2"})) << saved;
    }
}

TEST(Escapes, UntouchedChartsAndTextsAreSavedAsWritten)
{
    const std::string section = "#NOTES:\r\n     dance-single:\r\n     Mix\\: 2 // note\r\n     :\r\n     Easy:\r\n"
                                "     3:\r\n     0,0,0,0,0:\r\n" +
                                Notes + ";\r\n";
    const std::string text =
        "#TITLE:Re:Mix;\r\n#ARTIST:a\\;b;\r\n#CREDIT:\\q;\r\n#MUSIC:song.wav;\r\n" + Tempo + section;
    WorkspaceSession session;
    session.writeMusic(441000);
    ASSERT_TRUE(session.read(text));
    EXPECT_EQ(session.sm().kept().charts[0].description, "Mix: 2");
    ASSERT_TRUE(session.workspace->writeSong(session.dir.file("saved.sm")));
    const std::string saved = audiofixtures::readBytes(session.dir.file("saved.sm"));
    EXPECT_NE(saved.find("#TITLE:Re:Mix;\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("#ARTIST:a\\;b;\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("#CREDIT:\\q;\r\n"), std::string::npos) << saved;  // unchanged: as written
    EXPECT_NE(saved.find(section), std::string::npos) << saved;

    // An edited text is escaped so the games, which cut a value at every ":", read it whole.
    session.info().title = "Re:Mix 2";
    ASSERT_TRUE(session.workspace->writeSong(session.dir.file("edited.sm")));
    const std::string edited = audiofixtures::readBytes(session.dir.file("edited.sm"));
    EXPECT_NE(edited.find("#TITLE:Re\\:Mix 2;\r\n"), std::string::npos) << edited;
}

TEST(Escapes, CutsSkipEscapedDelimiters)
{
    struct Case {
        const char* text;
        std::vector<std::string_view> pieces;
    };
    const Case cases[] = {
        {"a:b", {"a", "b"}},   {"a\\:b:c", {"a\\:b", "c"}}, {"a\\\\:b", {"a\\\\", "b"}},
        {"a::b", {"a", ":b"}},  // as the plain cut: a delimiter right after another stays
        {"\\:", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> pieces;
        cutAtUnescaped(c.text, ':', pieces, 10);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
}

TEST(Escapes, AMusicNameIsTriedAsWrittenThenWithItsEscapesResolved)
{
    WorkspaceSession session;
    session.writeMusic(441000, "a;b.wav");
    ASSERT_TRUE(session.read("#TITLE:T;\r\n#MUSIC:a\\;b.wav;\r\n" + Tempo));
    EXPECT_EQ(session.music().musicPath, session.dir.file("a;b.wav"));
    ASSERT_TRUE(session.workspace->writeSong(session.dir.file("saved.sm")));
    EXPECT_NE(audiofixtures::readBytes(session.dir.file("saved.sm")).find("#MUSIC:a\\;b.wav;\r\n"), std::string::npos);

    // Music the song did not name is named escaped.
    WorkspaceSession other;
    other.writeMusic(441000, "c;d.wav");
    ASSERT_TRUE(other.read(songText(Tempo)));
    ASSERT_TRUE(other.music().loadMusic(other.dir.file("c;d.wav"), "c;d.wav"));
    ASSERT_TRUE(other.workspace->writeSong(other.dir.file("saved.sm")));
    const std::string saved = audiofixtures::readBytes(other.dir.file("saved.sm"));
    EXPECT_NE(saved.find("#MUSIC:c\\;d.wav;\r\n"), std::string::npos) << saved;
    WorkspaceSession again;
    again.writeMusic(441000, "c;d.wav");
    ASSERT_TRUE(again.read(saved, "saved.sm"));
    EXPECT_EQ(again.music().musicPath, again.dir.file("c;d.wav"));
}

TEST(Escapes, EscapesInsideTheNotesAreResolvedAndTheNotesKept)
{
    // The resolved notes are a copy of their own: a short chart and one long enough that its
    // copy lives on the heap must both keep every arrow.
    for (const int measures : {1, 60}) {
        std::string notes;
        for (int m = 0; m < measures; ++m)
            notes += std::string(m ? ",\r\n" : "") + "10\\00\r\n0000\r\n0000\r\n0000\r\n";
        const std::string chart = "#NOTES:\r\n     dance-single:\r\n     :\r\n     Easy:\r\n     3:\r\n     0,0,0,0,0:\r\n" +
                                  notes + ";\r\n";
        WorkspaceSession session;
        session.writeMusic(44100 * 200);
        ASSERT_TRUE(session.read(songText(Tempo) + chart)) << ::testing::PrintToString(session.messageTexts());
        const std::vector<std::string> read = session.notes(0);
        ASSERT_EQ(read.size(), static_cast<size_t>(measures)) << measures;
        EXPECT_EQ(read.front(), "10@1");
        EXPECT_EQ(read.back(), "10@" + std::to_string(1 + 4 * (measures - 1)));
    }
}
