// SPDX-License-Identifier: GPL-3.0-or-later
// Set Offset and Set Stop Length: a typed value moves the later markers as the games play it,
// in one undo step; a value that is no number or would lose a marker is refused with a message.
#include <QDialog>

#include "ShellSession.h"
#include "chart/BeatChart.h"

namespace {

const std::vector<SamplePos> Markers = {44100, 66150, 88200, 110250};  // 120 BPM from 1 s

std::vector<SamplePos> positions(const std::vector<ChartObject>& list)
{
    std::vector<SamplePos> out;
    for (const ChartObject& object : list)
        out.push_back(object.samplePos);
    return out;
}

// Runs the dialog: types `typed` (after clicking `radio` when not 0) and presses OK; Cancel
// after a message. The box's first text and the message.
std::pair<std::string, std::string> answer(ShellSession& session, CommandId command, const std::string& typed,
                                           int radio = 0)
{
    std::string shown, message;
    session.runWithDialog(command, [&](QDialog& dialog) {
        shown = controlText(dialog, 1001);
        if (radio)
            click(dialog, radio);
        typeInto(dialog, 1001, typed);
        click(dialog, 1);
        message = controlText(dialog, command == CommandId::SetOffset ? 1002 : 1004);
        if (!message.empty())
            click(dialog, 2);
        return dialog.result();
    });
    return {shown, message};
}

}  // namespace

TEST(SetOffset, ATypedOffsetMovesEveryMarkerAndStopInOneUndoStep)
{
    struct Case {
        const char* typed;
        int64_t moved;  // samples every marker moves; refused when refusedWith is set
        const char* refusedWith = nullptr;
    };
    // A save writes the markers with the first one on beat 4 and "#OFFSET:1.000;".
    const Case cases[] = {
        {"1.25", -11025},
        {" 0.5 ", 22050},
        {"1", 0},
        {"1.9999773", -44099},  // to the nearest sample
        {"abc", 0, "Type the offset"},
        {"1.0x", 0, "Type the offset"},
        {"", 0, "Type the offset"},
        {"2.5", 0, "before the start"},  // the first marker would leave the music
        {"-7", 0, "past the end"},
        {"1e300", 0, "not fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ShellSession session;
        session.loadMusic(441000);
        session.beatsAt(Markers);
        session.chart().insert(AddStopAt, 90000, 91000);
        session.chart().normalize();
        const auto [shown, message] = answer(session, CommandId::SetOffset, c.typed);
        EXPECT_EQ(shown, "1.000");
        std::vector<SamplePos> expected = Markers, expectedStops = {90000, 91000};
        if (c.refusedWith) {
            EXPECT_NE(message.find(c.refusedWith), std::string::npos) << message;
        } else {
            EXPECT_EQ(message, "");
            for (SamplePos& p : expected)
                p += c.moved;
            for (SamplePos& p : expectedStops)
                p += c.moved;
        }
        EXPECT_EQ(positions(session.chart().beats), expected);
        EXPECT_EQ(positions(session.chart().stops), expectedStops);
        session.run(CommandId::Undo);
        EXPECT_EQ(positions(session.chart().beats), Markers);
    }
}

TEST(SetOffset, TheOffsetShownIsTheOneASaveWrites)
{
    ShellSession session;
    session.writeMusic("music.wav", 441000);
    const std::string path = session.dir.file("song.sm");
    ASSERT_TRUE(audiofixtures::writeBytes(path, "#TITLE:T;\n#MUSIC:music.wav;\n#OFFSET:0.250;\n#BPMS:0=60;\n"));
    ASSERT_TRUE(session.workspace->readSong(path));
    const auto [shown, message] = answer(session, CommandId::SetOffset, "0.125");
    EXPECT_EQ(shown, "0.250");
    EXPECT_EQ(message, "");
    // Beat 0 was 0.25 s before the music, so the first marker (beat 1) was at 0.75 s; beat 0
    // now lies 0.125 s before it: every marker 5512.5 samples later, to the nearest sample.
    EXPECT_EQ(session.chart().beats.front().samplePos, 33075 + 5513);
}

TEST(SetStopLength, ATypedLengthMovesTheLaterMarkersInOneUndoStep)
{
    struct Case {
        const char* typed;
        int radio;           // 1002 seconds, 1003 beats
        bool select = true;  // the stop's start is selected
        int64_t length = 0;  // the new length; refused when refusedWith is set
        const char* refusedWith = nullptr;
    };
    // The stop stands in a beat of 22050 samples, 1000 of them stopped: a beat of moving time
    // there is 21050 samples.
    const Case cases[] = {
        {"0.5", 1002, true, 22050},
        {"1", 1003, true, 21050},
        {"0.25", 1003, true, 5263},  // 5262.5 to the nearest sample
        {"0.0226757", 1002, true, 1000},
        {"0", 1002, true, 0, "greater than 0"},
        {"-1", 1003, true, 0, "greater than 0"},
        {"abc", 1002, true, 0, "Type a length"},
        {"1", 1002, false, 0, "Select one stop"},
        {"8", 1002, true, 0, "would not fit"},  // the last marker would pass the music's end
        {"1e300", 1003, true, 0, "would not fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ShellSession session;
        session.loadMusic(441000);
        session.beatsAt(Markers);
        session.chart().insert(AddStopAt, 50000, 51000);
        session.chart().normalize();
        session.chart().stops[0].selected = c.select;
        const auto [shown, message] = answer(session, CommandId::SetStopLength, c.typed, c.radio);
        std::vector<SamplePos> expected = Markers, expectedStops = {50000, 51000};
        if (c.refusedWith) {
            EXPECT_NE(message.find(c.refusedWith), std::string::npos) << message;
        } else {
            EXPECT_EQ(message, "");
            expectedStops[1] = 50000 + c.length;
            for (size_t i = 1; i < expected.size(); ++i)
                expected[i] += c.length - 1000;
        }
        EXPECT_EQ(positions(session.chart().beats), expected);
        EXPECT_EQ(positions(session.chart().stops), expectedStops);
        session.run(CommandId::Undo);
        EXPECT_EQ(positions(session.chart().beats), Markers);
        EXPECT_EQ(positions(session.chart().stops), (std::vector<SamplePos>{50000, 51000}));
    }
}

TEST(SetStopLength, TheBoxShowsTheLengthInTheUnitChosen)
{
    ShellSession session;
    session.loadMusic(441000);
    session.beatsAt(Markers);
    session.chart().insert(AddStopAt, 50000, 57350);  // half a beat of the 14700 moving samples
    session.chart().normalize();
    session.chart().stops[1].selected = true;
    std::string seconds, beats;
    session.runWithDialog(CommandId::SetStopLength, [&](QDialog& dialog) {
        seconds = controlText(dialog, 1001);
        click(dialog, 1003);
        beats = controlText(dialog, 1001);
        click(dialog, 2);
        return dialog.result();
    });
    EXPECT_EQ(seconds, "0.166666667");
    EXPECT_EQ(beats, "0.500");
}
