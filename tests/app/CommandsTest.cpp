// Every command of the table reaching what its row says, seen through the objects' state and what
// the window services show.
#include "ShellSession.h"
#include "app/CommandTable.h"

TEST(Commands, ViewTogglesFlipTheObjectsOwnFlagsAndTheirMarks)
{
    ShellSession session;
    AppObjects& o = *session.objects;
    const std::pair<CommandId, std::function<bool()>> toggles[] = {
        {40174, [&] { return o.zoomView.showWaveform; }},
        {40173, [&] { return o.beatLayer.isShown(); }},
        {40348, [&] { return o.stopLayer.isShown(); }},
        {40344, [&] { return o.arrowLayer.isShown(); }},
        {40012, [&] { return o.renderer.isShown(); }},
        {40257, [&] { return !o.musicPlayer.isMuted(); }},
    };
    for (const auto& [command, shown] : toggles) {
        const bool before = shown();
        session.run(command);
        EXPECT_EQ(shown(), !before) << command;
        EXPECT_EQ(session.services().menuCheck(command), !before) << command;
        session.run(command);
        EXPECT_EQ(shown(), before) << command;
    }
}

TEST(Commands, ChoicesSetTheirValueAndMarkExactlyOneItem)
{
    ShellSession session;
    AppObjects& o = *session.objects;

    // A difficulty also shows the arrows.
    ASSERT_FALSE(o.arrowLayer.isShown());
    session.run(40342);
    EXPECT_TRUE(o.arrowLayer.isShown());
    EXPECT_EQ(o.arrowLayer.difficulty(), 2);
    for (CommandId item : {40340, 40341, 40342, 40343})
        EXPECT_EQ(session.services().menuCheck(item), item == 40342) << item;

    const std::pair<CommandId, TimeFormat> formats[] = {
        {40016, TimeFormat::Samples}, {40191, TimeFormat::Beats}, {40017, TimeFormat::Normal}};
    for (const auto& [command, format] : formats) {
        session.run(command);
        EXPECT_EQ(o.musicPlayer.timeFormat, format) << command;
        for (CommandId item : {40016, 40017, 40191})
            EXPECT_EQ(session.services().menuCheck(item), item == command) << command << " " << item;
    }

    const std::pair<CommandId, uint32_t> snaps[] = {{40210, 1}, {40209, 2}, {40208, 3}, {40207, 4}, {40206, 6},
                                                    {40205, 8}, {40204, 12}, {40202, 16}, {40201, 0}};
    for (const auto& [command, divisions] : snaps) {
        session.run(command);
        EXPECT_EQ(o.musicPlayer.snapDivisions(), divisions) << command;
        for (const auto& [item, unused] : snaps)
            EXPECT_EQ(session.services().menuCheck(item), item == command) << command << " " << item;
    }
}

TEST(Commands, ZoomCommandsPassTheirNumberToTheView)
{
    ShellSession session;
    ZoomView& zoom = session.objects->zoomView;
    const std::pair<CommandId, int> steps[] = {{40010, 3}, {40011, 4}, {40188, 1}, {40185, 5}};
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

    session.run(40006);
    EXPECT_TRUE(music.isPlaying());
    session.run(40006);
    EXPECT_FALSE(music.isPlaying());

    music.seek(44100);
    session.run(40171); // Mark Beat Here
    music.seek(66150);
    session.run(40171);
    ASSERT_EQ(session.chart().beats.size(), 2u);
    session.run(40233); // Mark Next Beat: one interval on, at 88200
    ASSERT_EQ(session.chart().beats.size(), 3u);
    EXPECT_EQ(session.chart().beats.back().samplePos, 88200);

    session.run(40002); // Rewind
    EXPECT_EQ(music.position(), 0);

    session.run(40192); // Select All
    for (const ChartObject& beat : session.chart().beats)
        EXPECT_TRUE(beat.selected);
    session.run(40193); // Select None
    for (const ChartObject& beat : session.chart().beats)
        EXPECT_FALSE(beat.selected);
    session.chart().beats[0].selected = true;
    session.run(40197); // Invert Selection
    EXPECT_FALSE(session.chart().beats[0].selected);
    EXPECT_TRUE(session.chart().beats[1].selected);
    session.run(40180); // Delete
    EXPECT_EQ(session.chart().beats.size(), 1u);
}

TEST(Commands, ArrowAndStopInsertionsRunTheirChecksFirst)
{
    ShellSession session;
    session.loadMusic(441000);
    session.beatsAt({44100, 88200, 132300});
    session.music().seek(88200);

    session.run(40265); // Down Arrow without a snap: refused
    EXPECT_EQ(session.messageTexts(), std::vector<std::string>{"I cannot insert an arrow if there is no snap."});
    EXPECT_EQ(session.services().messages().back().caption, "Error");
    EXPECT_TRUE(session.chart().currentArrows().empty());

    session.run(40207); // 16th notes
    session.services().clearMessages();
    for (CommandId command : {40263, 40265, 40267, 40269})
        session.run(command);
    EXPECT_TRUE(session.messageTexts().empty());
    ASSERT_EQ(session.chart().currentArrows().size(), 4u);
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(session.chart().currentArrows()[column].column, column);

    session.run(40346); // Arrow Stop, 10000 samples from the cursor
    ASSERT_EQ(session.chart().stops.size(), 2u);
    EXPECT_EQ(session.chart().stops[0].samplePos, 88200);
    EXPECT_EQ(session.chart().stops[1].samplePos, 98200);

    session.music().seek(10);
    session.run(40346);
    EXPECT_EQ(session.messageTexts(),
              std::vector<std::string>{"I cannot insert an arrow stop before I see the first beat."});
}

TEST(Commands, NumbersOutsideTheTableDoNothing)
{
    ShellSession session;
    EXPECT_FALSE(runCommand(0));
    EXPECT_FALSE(runCommand(40001));
    EXPECT_TRUE(session.messageTexts().empty());
}
