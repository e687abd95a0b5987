// SPDX-License-Identifier: GPL-3.0-or-later
// A song read and saved comes back whole: the same markers, stops, arrows, kept notes and
// other sections, at the same sample positions.
#include <gtest/gtest.h>

#include <cmath>

#include "support/WorkspaceSession.h"

namespace {

// Checks that reading and saving a song loses nothing, with or without edits. Small builders
// assemble song text from rows, measures and chart sections; a session reads it, a snapshot
// records the timing and notes, and the song is saved. A second session then reads the saved
// bytes, and its snapshot is compared with the first. Some tests also compare the saved text
// itself, to tell parts copied as read from parts written anew.
std::string measure(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += row + "\r\n";
    return text;
}

// Rows of a measure with `rows` rows, notes at the given rows.
std::string grid(int rows, const std::vector<std::pair<int, std::string>>& notes)
{
    // Each listed note replaces its whole four-column row, so notes that share a row must come as
    // one string, such as "3M01". Row numbers must lie below the row count, as the index is not
    // checked.
    std::vector<std::string> lines(static_cast<size_t>(rows), "0000");
    for (const auto& [row, text] : notes)
        lines[static_cast<size_t>(row)] = text;
    return measure(lines);
}

// The body must bring its own line ends and the commas between measures; only the closing
// semicolon is added here.
std::string section(const std::string& style, const std::string& difficulty, const std::string& body)
{
    return "#NOTES:\r\n     " + style + ":\r\n     some words:\r\n     " + difficulty + ":\r\n     7:\r\n"
           "     0.1,0.2,0.3,0.4,0.5:\r\n" + body + ";\r\n";
}

// With an offset of 0.250 at 120 BPM, beat 0 lies 11025 samples before the music, so this song
// also covers notes that come before the first marker.
std::string generatedSong()
{
    // The measures use different row counts, so notes fall on many fractions of a beat. The finest
    // has 192 rows, where row 1 is 4 / 192 = 1/48 beat after the start of the measure. The first
    // measure holds a hold from beat 1 to beat 3, with a mine and a tap on the row of its end.
    const std::string easy = grid(4, {{0, "0001"}, {1, "2000"}, {2, "0100"}, {3, "3M01"}}) + ",\r\n" +
                             grid(8, {{1, "1000"}, {3, "0400"}, {6, "0300"}}) + ",\r\n" +
                             grid(12, {{1, "0010"}, {4, "0001"}}) + ",\r\n" +
                             grid(16, {{3, "1001"}, {13, "0L00"}}) + ",\r\n" +
                             grid(24, {{5, "0100"}}) + ",\r\n" + grid(32, {{7, "0010"}}) + ",\r\n" +
                             grid(48, {{11, "1000"}}) + ",\r\n" + grid(64, {{63, "0001"}}) + ",\r\n" +
                             grid(192, {{1, "0100"}, {191, "1000"}});
    const std::string hard = grid(4, {{0, "1111"}}) + ",\r\n" + grid(4, {{2, "0F00"}});
    // Rows of eight columns, for the double style.
    const std::string dbl = "00001000\r\n00000000\r\n10000001\r\n00000000\r\n";
    return "#TITLE:Round;\r\n#SUBTITLE:sub;\r\n#ARTIST:band;\r\n#CREDIT:us;\r\n#BANNER:b.png;\r\n"
           "#MUSIC:song.wav;\r\n#SAMPLESTART:12.5;\r\n#SELECTABLE:NO;\r\n#OFFSET:0.250;\r\n"
           "#BPMS:0.000=120.000,8.000=150.000,14.000=90.000;\r\n#STOPS:4.000=0.500,10.250=0.100;\r\n"
           "#BGCHANGES:0.000=bg.png=1.000=0=0=1, // a comment\r\n4.000=bg2.png=1.000=0=0=1;\r\n"
           "#UNKNOWNTAG:kept;\r\n" +
           section("dance-single", "Easy", easy) + section("dance-double", "Beginner", dbl) +
           section("dance-single", "Beginner", grid(4, {{1, "0001"}})) + section("dance-single", "Hard", hard);
}

// What two sessions are compared by. Notes are kept as text, so a failed comparison prints
// something readable.
struct Snapshot {
    std::vector<SamplePos> markers;
    std::vector<std::pair<SamplePos, SamplePos>> stops;
    // One list for each of the four chart slots, with the same index as in the chart's own arrow
    // lists.
    std::array<std::vector<std::string>, 4> arrows;
    // Notes the song file keeps apart from the editor's arrows; they have to survive a save too.
    std::array<std::vector<std::string>, 4> aside;
};

std::string noteText(const SongNote& note, int64_t firstBeat)
{
    char text[64];
    std::snprintf(text, sizeof text, "%c%d@%.6f", note.kind, note.column, note.beat - static_cast<double>(firstBeat));
    return text;
}

Snapshot snapshot(WorkspaceSession& session)
{
    Snapshot s{session.markers(), session.stops(), {}, {}};
    const SongKeep& keep = session.sm().kept();
    for (int slot = 0; slot < 4; ++slot) {
        s.arrows[static_cast<size_t>(slot)] = session.notes(slot);
        for (const KeptNote& kept : keep.charts[static_cast<size_t>(slot)].aside) {
            s.aside[static_cast<size_t>(slot)].push_back(noteText(kept.note, keep.firstMarkerBeat));
            // The tail goes right after its head, so a lost or exchanged end changes the list.
            if (kept.hasTail)
                s.aside[static_cast<size_t>(slot)].push_back(noteText(kept.tail, keep.firstMarkerBeat));
        }
    }
    return s;
}

}  // namespace

TEST(WholeSong, SavingWithoutEditsKeepsEverything)
{
    WorkspaceSession session;
    // Thirty seconds cover all nine measures of the easy chart: its 36 beats and both stops end
    // about 21.4 seconds into the music.
    session.writeMusic(30 * 44100);
    ASSERT_TRUE(session.read(generatedSong()));
    const Snapshot original = snapshot(session);
    // Without these checks a reader that dropped everything would pass, since two empty snapshots
    // are equal.
    ASSERT_FALSE(original.arrows[0].empty());
    ASSERT_FALSE(original.aside[0].empty());
    ASSERT_FALSE(original.stops.empty());

    ASSERT_TRUE(session.workspace->writeSong(session.dir.file("a.sm")));
    EXPECT_EQ(session.workspace->windowServices.messages().back().text, "File Saved.");
    const std::string first = audiofixtures::readBytes(session.dir.file("a.sm"));
    // These pieces must come back exactly as typed, including an unknown tag, a comment inside a
    // list, and the tempo and stop numbers in their original form.
    for (const char* kept : {"#BANNER:b.png;", "#SAMPLESTART:12.5;", "#UNKNOWNTAG:kept;", "#SELECTABLE:NO;",
                             "#OFFSET:0.250;", "#BPMS:0.000=120.000,8.000=150.000,14.000=90.000;",
                             "#STOPS:4.000=0.500,10.250=0.100;", "     dance-double:", "     Beginner:",
                             "// a comment\r\n4.000=bg2.png", "     some words:\r\n     Hard:\r\n     7:"})
        EXPECT_NE(first.find(kept), std::string::npos) << kept;

    WorkspaceSession again;
    again.writeMusic(30 * 44100);
    ASSERT_TRUE(again.read(first, "a.sm"));
    const Snapshot reread = snapshot(again);
    EXPECT_EQ(reread.markers, original.markers);
    EXPECT_EQ(reread.stops, original.stops);
    EXPECT_EQ(reread.arrows, original.arrows);
    EXPECT_EQ(reread.aside, original.aside);
    EXPECT_EQ(again.info().title, "Round");
    EXPECT_FALSE(again.info().selectable);

    // Saving what was just read must give the same bytes again, so repeated saves do not alter the
    // file step by step.
    ASSERT_TRUE(again.workspace->writeSong(again.dir.file("b.sm")));
    EXPECT_EQ(audiofixtures::readBytes(again.dir.file("b.sm")), first);
}

TEST(WholeSong, EditsChangeOnlyWhatTheyEdit)
{
    WorkspaceSession session;
    session.writeMusic(30 * 44100);
    ASSERT_TRUE(session.read(generatedSong()));
    BeatChart& chart = session.chart();
    // One beat lies before the music, so song beat 1 is the editor's beat 1. Delete the hold
    // head there (its end at beat 3 goes with it) and turn the mine at beat 3 into a tap.
    auto& easy = chart.arrows[0];
    // Taken before the edit, as the reference for what must stay the same.
    const Snapshot before = snapshot(session);
    // The tap at beat 0 lies before the music, so the hold in column 0 from beat 1 to beat 3 comes
    // first in the list.
    ASSERT_EQ(before.arrows[0].front(), "20@1-3");
    std::erase_if(easy, [](const ChartObject& a) { return a.beat == 1.0 && a.column == 0; });
    for (ChartObject& note : easy)
        if (note.beat == 3.0 && note.column == 1 && note.note == NoteKind::Mine)
            note.note = NoteKind::Tap;
    // The list was changed directly, so the chart has to be tidied and the edit reported by hand.
    // The argument is false as only arrows changed; the test that moves markers passes true.
    chart.normalize();
    chart.noteEdit(false);
    EXPECT_TRUE(session.sm().hasUnsavedChanges());

    ASSERT_TRUE(session.workspace->writeSong(session.dir.file("edited.sm")));
    const std::string text = audiofixtures::readBytes(session.dir.file("edited.sm"));
    WorkspaceSession again;
    again.writeMusic(30 * 44100);
    ASSERT_TRUE(again.read(text, "edited.sm"));
    const Snapshot after = snapshot(again);
    EXPECT_EQ(after.markers, before.markers);
    // The easy chart is compared with the edited session, not with the earlier snapshot, which
    // still has the hold and the mine.
    EXPECT_EQ(after.arrows[0], session.notes(0));
    EXPECT_EQ(after.arrows[2], before.arrows[2]);
    EXPECT_EQ(after.aside[0], before.aside[0]);
    // The first measure of the easy chart as written: no end is left behind in column 0.
    EXPECT_NE(text.find("0001\r\n0000\r\n0100\r\n0101\r\n,"), std::string::npos) << text;
}

TEST(WholeSong, MovedMarkersAreWrittenAsTempo)
{
    WorkspaceSession session;
    session.writeMusic(30 * 44100);
    ASSERT_TRUE(session.read(generatedSong()));
    BeatChart& chart = session.chart();
    // Marker 10 is used below, so a shorter list has to end the test here.
    ASSERT_GT(chart.beats.size(), 12u);
    // Marker 6 is song beat 7, in the 120 BPM part. Moving it by 3000 stretches the interval
    // before it to 25050 samples, about 105.6 BPM, and shrinks the one after it to 19050, about
    // 138.9 BPM.
    chart.beats[6].samplePos += 3000;
    chart.beats[10].samplePos -= 2000;
    chart.normalize();
    chart.noteEdit(true);
    // Taken after the tidying, so the reread song is compared with the state that was saved.
    const Snapshot moved = snapshot(session);

    ASSERT_TRUE(session.workspace->writeSong(session.dir.file("moved.sm")));
    const std::string text = audiofixtures::readBytes(session.dir.file("moved.sm"));
    EXPECT_NE(text.find("#STOPS:"), std::string::npos);
    EXPECT_NE(text.find("     dance-double:"), std::string::npos);

    WorkspaceSession again;
    again.writeMusic(30 * 44100);
    ASSERT_TRUE(again.read(text, "moved.sm"));
    const Snapshot reread = snapshot(again);
    // The loop below indexes both lists by the same number, so their sizes must agree first.
    ASSERT_EQ(reread.markers.size(), moved.markers.size());
    // Tempos are written with six significant digits, so positions may drift by a few samples.
    for (size_t i = 0; i < moved.markers.size(); ++i)
        EXPECT_NEAR(reread.markers[i], moved.markers[i], 8) << i;
    ASSERT_EQ(reread.stops.size(), moved.stops.size());
    for (size_t i = 0; i < moved.stops.size(); ++i) {
        EXPECT_NEAR(reread.stops[i].first, moved.stops[i].first, 30) << i; // beats with three decimals
        // At 44100 Hz 22 samples are half a millisecond, the most that rounding a length to three
        // decimals can shift it.
        EXPECT_NEAR(reread.stops[i].second - reread.stops[i].first, moved.stops[i].second - moved.stops[i].first, 22);
    }
    // Arrows are compared exactly because their text holds beats, which a drift of the markers in
    // samples does not change.
    EXPECT_EQ(reread.arrows, moved.arrows);
    EXPECT_EQ(reread.aside, moved.aside);
}

TEST(WholeSong, OddTextsReadBackAsRead)
{
    // Texts the reader takes in that a save must give back unchanged.
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        // After a ";" a lone carriage return is part of the next tag, not a line break.
        {"carriage return before a tag", "#TITLE:T;#MUSIC:song.wav;#BPMS:0=120;\r#BPMS:0=60;"},
        // Lines ending and starting with "/" join to "//", which must not become a comment.
        // "easy::3" holds the fields "easy" and ":3": the second ":" follows the first directly.
        {"a field beginning with a colon",
         "#MUSIC:song.wav;#BPMS:0=120;#NOTES:dance-single:d:easy::3:0,0,0,0,0:1000000000000000;"},
        {"slashes of two lines", "#TITLE:a/\n/b;\n#MUSIC:song.wav;\n#BPMS:0=120/\n/,2=60;\n#ARTIST:x;"},
        // Tempo lists the file does not hold as they read (lines, a comment, an escape) are kept
        // as they read.
        {"tempo over lines", "#MUSIC:song.wav;\n#BPMS:0=120, // fast\n1=130\r\n;\n#STOPS:1=0.25,\n1.5=0\\.25;"},
    };
    for (const Case& c : cases) {
        WorkspaceSession session;
        session.writeMusic(88200);
        ASSERT_TRUE(session.read(c.text)) << c.name;
        const Snapshot original = snapshot(session);
        const std::string title = session.info().title;
        ASSERT_TRUE(session.workspace->writeSong(session.dir.file("saved.sm"))) << c.name;

        WorkspaceSession again;
        again.writeMusic(88200);
        ASSERT_TRUE(again.read(audiofixtures::readBytes(session.dir.file("saved.sm")), "saved.sm")) << c.name;
        const Snapshot reread = snapshot(again);
        EXPECT_EQ(again.info().title, title) << c.name;
        EXPECT_EQ(reread.markers, original.markers) << c.name;
        EXPECT_EQ(reread.stops, original.stops) << c.name;
        EXPECT_EQ(reread.arrows, original.arrows) << c.name;
    }
}

TEST(WholeSong, ChartsTheUserDidNotTouchAreWrittenByteForByte)
{
    // A Beginner and two Edit charts, told apart by description, with odd spacing and comments
    // of their own, beside the Easy chart the user edits.
    const std::string beginner = "#NOTES:\r\n  dance-single:\r\n :\r\n  Beginner:\r\n 1:\r\n 0,0,0,0,0:\r\n"
                                 "1000\r\n0000 // a comment\r\n0100\r\n0000\r\n;";
    // This chart and the next use bare line feeds and their own field layout, so a chart composed
    // anew would not match them.
    const std::string editA = "#NOTES:dance-single:Edit A:Edit:12:0.5,0.5,0.5,0.5,0.5:2000\n0000\n3000\n0M00\n;";
    const std::string editB = "#NOTES:dance-single:Edit B:Edit:13:0,0,0,0,0:\n4000\n3000\n0000\n0000;";
    const std::string text = songText("#BPMS:0=120;", "1000\r\n0000\r\n0000\r\n0000\r\n") + beginner + "\r\n" + editA +
                             "\r\n" + editB + "\r\n";
    WorkspaceSession session;
    session.writeMusic(441000);
    ASSERT_TRUE(session.read(text));
    session.music().setSnap(1, false);
    // The editor numbers the first marker as beat 1, and here that is song beat 0. Beat 3 is
    // therefore song beat 2, and the mine belongs in the third row of the measure.
    session.moveTo(session.chart().beatToSample(3.0));
    session.chart().placeNote(2, NoteKind::Mine);
    ASSERT_TRUE(session.workspace->writeSong(session.dir.file("saved.sm")));
    const std::string saved = audiofixtures::readBytes(session.dir.file("saved.sm"));
    // Each untouched chart is searched for as one whole string, so a single changed space or line
    // end fails.
    for (const std::string& chart : {beginner, editA, editB})
        EXPECT_NE(saved.find(chart), std::string::npos) << chart;
    EXPECT_NE(saved.find("1000\r\n0000\r\n00M0\r\n0000\r\n"), std::string::npos) << saved;
}

TEST(WholeSong, AChartChangedToAsManyArrowsIsWrittenAnew)
{
    // The Easy chart carries a comment of its own, so the bytes as read are told apart from a
    // chart the writer composes. Each change keeps the number of arrows.
    const std::string easy = "1000\r\n0000// mine\r\n0100\r\n0000\r\n";
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*change)(ChartObject& arrow);
    };
    const Case cases[] = {
        {"column", [](ChartObject& arrow) { arrow.column = 3; }},
        {"kind", [](ChartObject& arrow) { arrow.note = NoteKind::Mine; }},
        {"beat", [](ChartObject& arrow) { arrow.beat += 0.5; }},
    };
    for (const Case& c : cases) {
        WorkspaceSession session;
        session.writeMusic(441000);
        ASSERT_TRUE(session.read(songText("#BPMS:0=120;", easy)));
        ASSERT_EQ(session.chart().arrows[0].size(), 2u);
        // The unedited save must still hold the comment. Only then does its absence from the
        // second save show that the chart was written anew.
        ASSERT_TRUE(session.workspace->writeSong(session.dir.file("same.sm")));
        EXPECT_NE(audiofixtures::readBytes(session.dir.file("same.sm")).find(easy), std::string::npos) << c.name;

        // The arrow is changed without reporting an edit, and the count stays at two, so the
        // writer can notice the change only by comparing the arrows themselves.
        c.change(session.chart().arrows[0].back());
        ASSERT_TRUE(session.workspace->writeSong(session.dir.file("changed.sm")));
        const std::string saved = audiofixtures::readBytes(session.dir.file("changed.sm"));
        EXPECT_EQ(saved.find("// mine"), std::string::npos) << c.name << "\n" << saved;
    }
}
