// SPDX-License-Identifier: GPL-3.0-or-later
// Every command of the table reaching what its row says, seen through the objects' state and what
// the window services show.
#include "ShellSession.h"
#include "app/CommandTable.h"

#include <map>

// Runs each command twice: the first run must turn over the state and its mark, the second must
// put the state back. The start value is read and not assumed, so the test does not depend on how
// a flag starts.
TEST(Commands, ViewTogglesFlipTheObjectsOwnFlagsAndTheirMarks)
{
    ShellSession session;
    Workspace& o = *session.workspace;
    // The functions read the objects at each call, so they see the state after the command and not
    // a copy from the start. Music is turned round: its mark stands for sound, so it is compared
    // with not muted.
    const std::pair<CommandId, std::function<bool()>> toggles[] = {
        {CommandId::ShowWaveform, [&] { return o.zoomView.showWaveform; }},
        {CommandId::ShowBeats, [&] { return o.beatChart.layerShown(ObjectKind::Beat); }},
        {CommandId::ShowArrowStops, [&] { return o.beatChart.layerShown(ObjectKind::ArrowStop); }},
        {CommandId::ShowArrows, [&] { return o.beatChart.layerShown(ObjectKind::Arrow); }},
        {CommandId::ShowFramerate, [&] { return session.renderer().isShown(); }},
        {CommandId::Music, [&] { return !o.musicPlayer.isMuted(); }},
    };
    for (const auto& [command, shown] : toggles) {
        const bool before = shown();
        session.run(command);
        EXPECT_EQ(shown(), !before) << command;
        EXPECT_EQ(session.checked(command), !before) << command;
        session.run(command);
        EXPECT_EQ(shown(), before) << command;
    }
}

TEST(Commands, ChoicesSetTheirValueAndMarkExactlyOneItem)
{
    ShellSession session;
    Workspace& o = *session.workspace;

    // A difficulty also shows the arrows.
    ASSERT_FALSE(o.beatChart.layerShown(ObjectKind::Arrow));
    session.run(CommandId::SingleHard);
    EXPECT_TRUE(o.beatChart.layerShown(ObjectKind::Arrow));
    EXPECT_EQ(o.beatChart.difficulty(), 2);
    for (CommandId item : {CommandId::SingleEasy, CommandId::SingleMedium, CommandId::SingleHard, CommandId::SingleChallenge})
        EXPECT_EQ(session.checked(item), item == CommandId::SingleHard) << item;

    const std::pair<CommandId, TimeFormat> formats[] = {
        {CommandId::TimeSamples, TimeFormat::Samples}, {CommandId::TimeBeats, TimeFormat::Beats}, {CommandId::TimeNormal, TimeFormat::Normal}};
    for (const auto& [command, format] : formats) {
        session.run(command);
        EXPECT_EQ(o.musicPlayer.timeFormat, format) << command;
        // Goes through the whole group after each choice, so that a mark left on the earlier
        // format is found as well.
        for (CommandId item : {CommandId::TimeSamples, CommandId::TimeNormal, CommandId::TimeBeats})
            EXPECT_EQ(session.checked(item), item == command) << command << " " << item;
    }

    // The value is the number of steps in a beat, a quarter of the note's number: a 16th gives 16
    // / 4 = 4 and a 12th gives 12 / 4 = 3. NoSnap gives 0.
    const std::pair<CommandId, uint32_t> snaps[] = {{CommandId::Snap4th, 1}, {CommandId::Snap8th, 2}, {CommandId::Snap12th, 3}, {CommandId::Snap16th, 4}, {CommandId::Snap24th, 6},
                                                    {CommandId::Snap32nd, 8}, {CommandId::Snap48th, 12}, {CommandId::Snap64th, 16}, {CommandId::NoSnap, 0}};
    for (const auto& [command, divisions] : snaps) {
        session.run(command);
        EXPECT_EQ(o.musicPlayer.snapDivisions(), divisions) << command;
        for (const auto& [item, unused] : snaps)
            EXPECT_EQ(session.checked(item), item == command) << command << " " << item;
    }
}

TEST(Commands, ZoomCommandsPassTheirNumberToTheView)
{
    ShellSession session;
    ZoomView& zoom = session.workspace->zoomView;
    // The order matters, since the level carries over from one row to the next: ZoomOut reaches 4
    // from the 3 that ZoomIn left. Zooming in lowers the number; 1 and 5 are the two ends.
    const std::pair<CommandId, int> steps[] = {{CommandId::ZoomIn, 3}, {CommandId::ZoomOut, 4}, {CommandId::InFull, 1}, {CommandId::OutFull, 5}};
    for (const auto& [command, level] : steps) {
        session.run(command);
        EXPECT_EQ(zoom.zoomLevel, level) << command;
    }
}

TEST(Commands, TransportAndBeatEditingReachTheMusicAndTheChart)
{
    ShellSession session;
    session.loadMusic(441000);
    MusicPlayer& music = session.music();

    session.run(CommandId::PlayPause);
    EXPECT_TRUE(music.isPlaying());
    session.run(CommandId::PlayPause);
    EXPECT_FALSE(music.isPlaying());

    music.seek(44100);
    session.run(CommandId::MarkBeatHere); // Mark Beat Here
    music.seek(66150);
    session.run(CommandId::MarkBeatHere);
    ASSERT_EQ(session.chart().beats.size(), 2u);
    // The interval is that of the two markers, 66150 - 44100 = 22050, and 66150 + 22050 gives
    // 88200.
    session.run(CommandId::MarkNextBeat); // Mark Next Beat: one interval on, at 88200
    ASSERT_EQ(session.chart().beats.size(), 3u);
    EXPECT_EQ(session.chart().beats.back().samplePos, 88200);

    session.run(CommandId::Rewind); // Rewind
    EXPECT_EQ(music.position(), 0);

    session.run(CommandId::SelectAllTiming); // Select All Timing: the markers and stops
    for (const ChartObject& beat : session.chart().beats)
        EXPECT_TRUE(beat.selected);
    session.run(CommandId::SelectNone); // Select None
    for (const ChartObject& beat : session.chart().beats)
        EXPECT_FALSE(beat.selected);
    // One marker of three is selected, so inverting leaves the other two selected, and Delete then
    // leaves one.
    session.chart().beats[0].selected = true;
    session.run(CommandId::InvertSelection); // Invert Selection
    EXPECT_FALSE(session.chart().beats[0].selected);
    EXPECT_TRUE(session.chart().beats[1].selected);
    session.run(CommandId::Delete); // Delete
    EXPECT_EQ(session.chart().beats.size(), 1u);
}

TEST(Commands, ArrowAndStopInsertionsRunTheirChecksFirst)
{
    ShellSession session;
    session.loadMusic(441000);
    session.beatsAt({44100, 88200, 132300});
    // The cursor stands on the second marker, inside the marked beats, so the refusal below comes
    // from the missing snap and not from the position.
    session.music().seek(88200);

    session.run(CommandId::DownArrow); // Down Arrow without a snap: refused
    EXPECT_EQ(session.messageTexts(), std::vector<std::string>{"I cannot insert an arrow if there is no snap."});
    EXPECT_EQ(session.services().messages().back().caption, "Error");
    EXPECT_TRUE(session.chart().currentArrows().empty());

    session.run(CommandId::Snap16th); // 16th notes
    // Without this the refusal above would still be in the list, and the check that the four
    // arrows gave no message would fail.
    session.services().clearMessages();
    for (CommandId command : {CommandId::LeftArrow, CommandId::DownArrow, CommandId::UpArrow, CommandId::RightArrow})
        session.run(command);
    EXPECT_TRUE(session.messageTexts().empty());
    ASSERT_EQ(session.chart().currentArrows().size(), 4u);
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(session.chart().currentArrows()[column].column, column);

    session.run(CommandId::ArrowStop); // Arrow Stop, 10000 samples from the cursor
    // A stop is two objects, its start and its end, here 88200 and 88200 + 10000 = 98200.
    ASSERT_EQ(session.chart().stops.size(), 2u);
    EXPECT_EQ(session.chart().stops[0].samplePos, 88200);
    EXPECT_EQ(session.chart().stops[1].samplePos, 98200);

    // Sample 10 lies before the first marker at 44100, so the stop is refused with a message.
    session.music().seek(10);
    session.run(CommandId::ArrowStop);
    EXPECT_EQ(session.messageTexts(),
              std::vector<std::string>{"I cannot insert an arrow stop before I see the first beat."});
}

TEST(Commands, NumbersOutsideTheTableDoNothing)
{
    ShellSession session;
    EXPECT_EQ(findCommand(static_cast<CommandId>(40001)), nullptr);
    EXPECT_EQ(findCommand(CommandId::None), nullptr);
    // The lookup gives null for this number, and running it has to end without a message.
    session.run(static_cast<CommandId>(40001));
    EXPECT_TRUE(session.messageTexts().empty());
}

TEST(Commands, EveryRowHasANumberOfItsOwn)
{
    // Two rows with one number would leave one of them unreachable.
    std::map<CommandId, int> rows;
    for (const CommandRow& row : commandTable()) {
        if (row.kind == RowKind::Command) {
            // A number not yet in the map starts at 0, so its first row counts 1 and a second row
            // with the same number would give 2. Rows of another kind are passed over.
            EXPECT_EQ(++rows[row.id], 1) << commandNumber(row.id);
        }
    }
}
