// SPDX-License-Identifier: GPL-3.0-or-later
// Every kind of note a chart holds is read from its row characters and written back as the same
// rows; holds and rolls keep their ends, and holds a file spells oddly read one clear way.
#include <gtest/gtest.h>

#include "support/WorkspaceSession.h"

namespace {

// The rows of the first chart as a save writes them: after the radar line, up to the ";".
std::string writtenRows(const std::string& text)
{
    const size_t radar = text.find("     0,0,0,0,0:\r\n");
    if (radar == std::string::npos)
        return "(no chart)";
    const size_t begin = radar + 17;
    return text.substr(begin, text.find(';', begin) - begin);
}

std::string rows(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line == "," ? ",\r\n" : line + "\r\n";
    return text;
}

} // namespace

TEST(NoteKinds, RowsAreReadAsNotesAndWrittenBackAsRead)
{
    struct Case {
        const char* name;
        std::string tempo;
        std::string notes;
        std::vector<std::string> read; // kind, column @ editor beat, "-" end
        std::string written;           // empty: as read
    };
    const Case cases[] = {
        {"every kind", "#BPMS:0=120;", rows({"1M00", "2LF0", "3004", "0003"}),
         {"10@1", "M1@1", "20@2-3", "L1@2", "F2@2", "43@3-4"}, ""},
        {"hold across a measure boundary", "#BPMS:0=120;",
         rows({"0020", "0000", "0000", "0000", ",", "0000", "0030", "0000", "0000"}), {"22@1-6"}, ""},
        {"hold across a stop", "#BPMS:0=120;#STOPS:1.000=0.500;", rows({"0200", "0000", "0300", "0000"}),
         {"21@1-3"}, ""},
        {"hold ending on the next row", "#BPMS:0=120;",
         rows({"2000", "3000", "0000", "0000", "0000", "0000", "0000", "0000"}), {"20@1-1.5"}, ""},
        {"roll on a 12th grid", "#BPMS:0=120;",
         rows({"4000", "0000", "0000", "0000", "3000", "0000", "0000", "0000", "0000", "0000", "0000", "0000"}),
         {"40@1-2.33333"}, ""},
        {"hold broken by a tap in its column", "#BPMS:0=120;", rows({"2000", "1000", "3000", "0000"}),
         {"20@1-3", "10@2"}, ""},
        {"keys travel beside the notes", "#BPMS:0=120;", rows({"K000", "1000", "0000", "0000"}), {"10@2"}, ""},
        // Odd spellings, read as a player meets them, written as rows that mean the same.
        {"a head without an end is a tap", "#BPMS:0=120;", rows({"2000", "0000", "0000", "0000"}), {"10@1"},
         rows({"1000", "0000", "0000", "0000"})},
        {"an end without a head is dropped", "#BPMS:0=120;", rows({"3000", "1000", "0000", "0000"}), {"10@2"},
         rows({"0000", "1000", "0000", "0000"})},
        {"a head inside another hold takes the end", "#BPMS:0=120;", rows({"2000", "4000", "3000", "0000"}),
         {"10@1", "40@2-3"}, rows({"1000", "4000", "3000", "0000"})},
        {"a second end after a hold is dropped", "#BPMS:0=120;", rows({"2000", "3000", "3000", "0000"}),
         {"20@1-2"}, rows({"2000", "3000", "0000", "0000"})},
    };
    for (const Case& c : cases) {
        WorkspaceSession session;
        session.writeMusic(441000);
        ASSERT_TRUE(session.read(songText(c.tempo, c.notes))) << c.name;
        EXPECT_EQ(session.notes(0), c.read) << c.name;
        // Untouched, the chart is saved as read, odd rows and all.
        ASSERT_TRUE(session.workspace->writeSong(session.dir.file("untouched.sm"))) << c.name;
        EXPECT_EQ(writtenRows(audiofixtures::readBytes(session.dir.file("untouched.sm"))), c.notes) << c.name;

        // Once edited (a tap at the start of the third measure), it is written from its notes.
        session.music().setSnap(1, false);
        session.moveTo(session.chart().beatToSample(9.0));
        session.chart().placeNote(3, NoteKind::Tap);
        ASSERT_TRUE(session.workspace->writeSong(session.dir.file("saved.sm"))) << c.name;
        const std::string saved = audiofixtures::readBytes(session.dir.file("saved.sm"));
        std::string expected = c.written.empty() ? c.notes : c.written;
        if (expected.find(',') == std::string::npos)
            expected += rows({",", "0000", "0000", "0000", "0000"});
        expected += rows({",", "0001", "0000", "0000", "0000"});
        EXPECT_EQ(writtenRows(saved), expected) << c.name;

        WorkspaceSession again;
        again.writeMusic(441000);
        ASSERT_TRUE(again.read(saved, "saved.sm")) << c.name;
        std::vector<std::string> read = c.read;
        read.push_back("13@9");
        EXPECT_EQ(again.notes(0), read) << c.name;
    }
}

TEST(NoteKinds, HoldsBeforeTheMusicAndPastItTravelWithTheirEnds)
{
    // One second before the music at 120 BPM skips two rows: the roll starting there is kept
    // aside with its end; the hold whose end lies past the music keeps it.
    WorkspaceSession session;
    session.writeMusic(3 * 44100);
    const std::string notes = rows({"4000", "0000", "3000", "0200", ",", "0000", "0000", "0000", "0000", ",", "0000",
                                    "0000", "0000", "0000", ",", "0000", "0300", "0000", "0000"});
    ASSERT_TRUE(session.read(songText("#OFFSET:1.000;#BPMS:0=120;", notes)));
    EXPECT_EQ(session.notes(0), (std::vector<std::string>{"21@2-12"}));
    ASSERT_TRUE(session.workspace->writeSong(session.dir.file("saved.sm")));
    EXPECT_EQ(writtenRows(audiofixtures::readBytes(session.dir.file("saved.sm"))), notes);
}
