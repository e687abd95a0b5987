// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file between runs: view choices come back as they were left, and a file that is
// damaged or cannot be read starts the program with the start values.
#include <QSettings>
#include <filesystem>

#include "ShellSession.h"
#include "app/SettingsStore.h"
#include "app/ViewChoices.h"

namespace {

// Checks what the settings file carries from one run to the next. Each test builds a ShellSession
// on a path of its own, changes choices by running commands and leaves with Exit. The result is
// then read from a second session or straight from SettingsStore. The damaged files are written
// before the session starts, since the file is read at start-up.
constexpr CommandId ShowWaveform = CommandId::ShowWaveform, ShowBeats = CommandId::ShowBeats,
                    ShowStops = CommandId::ShowArrowStops, ShowArrows = CommandId::ShowArrows,
                    Hard = CommandId::SingleHard, Framerate = CommandId::ShowFramerate,
                    BeatsFormat = CommandId::TimeBeats, Sixteenths = CommandId::Snap16th,
                    ZoomOut = CommandId::ZoomOut, Exit = CommandId::Exit;

}  // namespace

TEST(Settings, ViewChoicesComeBackAfterARestart)
{
    audiofixtures::TempDir home;
    const std::string path = home.file("Varnock Studio.conf");
    {
        ShellSession session(path);
        // The order matters for one pair: Hard turns the arrows on, so ShowArrows has to come
        // after it to leave them off.
        for (CommandId command : {ShowWaveform, ShowBeats, ShowStops, Hard, ShowArrows, Framerate, BeatsFormat,
                                  Sixteenths, ZoomOut})
            session.run(command);
        session.workspace->zoomView.setCreepingCursor(false); // as Options' OK sets it
        session.run(Exit);
    }
    ShellSession session(path);
    // Collected from the live workspace and renderer, so the test also proves that start-up
    // applied the stored values.
    const ViewChoices restored = currentViewChoices(*session.workspace, session.renderer());
    EXPECT_FALSE(restored.creepingCursor);
    EXPECT_TRUE(restored.showWaveform);
    EXPECT_TRUE(restored.showBeats);
    EXPECT_TRUE(restored.showStops);
    EXPECT_FALSE(restored.showArrows); // Hard showed them, then Show Arrows hid them again
    EXPECT_EQ(restored.difficulty, 2);
    EXPECT_TRUE(restored.showFramerate);
    EXPECT_EQ(restored.timeFormat, TimeFormat::Beats);
    // Sixteenth notes split a beat, a quarter note, into four.
    EXPECT_EQ(restored.snapDivisions, 4u);
    EXPECT_EQ(restored.zoomLevel, 5);
    // The menu marks follow the restored choices.
    for (CommandId marked : {ShowWaveform, ShowBeats, ShowStops, Hard, Framerate, BeatsFormat, Sixteenths})
        EXPECT_TRUE(session.checked(marked)) << marked;
    // Besides the arrows, these are the alternatives to Hard, the beats format and the 16th snap,
    // which must not stay marked next to them.
    for (CommandId unmarked : {ShowArrows, CommandId::SingleEasy, CommandId::TimeNormal, CommandId::NoSnap})
        EXPECT_FALSE(session.checked(unmarked)) << unmarked;
}

TEST(Settings, DamagedOrUnreadableFilesStartWithTheStartValues)
{
    struct Case {
        const char* what;
        std::string content; // written as the settings file; empty with asFolder
        bool asFolder = false;
    };
    // The first row gives its length, 22, because the text starts with a zero byte that would
    // otherwise end it at once. The large numbers are 2^32 + 4 and 2^64 + 4: cut to 32 or 64 bits,
    // each would become a harmless-looking 4, so the row fails if a reader wraps them.
    const Case cases[] = {
        {"binary garbage", std::string("\x00\xff\xfe[View\n=\x01\x02\x03zoomLevel", 22) + std::string(4096, '\xc3')},
        {"values out of range or of the wrong kind",
         "[View]\nzoomLevel=99\ndifficulty=-1\nsnapDivisions=5\ntimeFormat=hours\nshowBeats=maybe\n"
         "creepingCursor=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x18QPolygon)\nshowWaveform=1e400\n"
         "[RecentFiles]\nfiles=@ByteArray(\\0\\0\\0)\n"},
        {"numbers too large for their field", "[View]\nzoomLevel=4294967300\nsnapDivisions=18446744073709551620\n"},
        {"an unterminated group and a key without a value", "[View\nzoomLevel\n[RecentFiles]\nfiles=\n"},
        {"a folder where the file should be", "", true},
    };
    for (const Case& c : cases) {
        // Adds the row's description to any failure below, as all rows share the same checks.
        SCOPED_TRACE(c.what);
        audiofixtures::TempDir home;
        const std::string path = home.file("settings.conf");
        if (c.asFolder)
            std::filesystem::create_directory(path);
        else
            ASSERT_TRUE(audiofixtures::writeBytes(path, c.content));
        ShellSession session(path);
        // Compares the whole set of choices, so a single value taken from the damaged file is
        // enough to fail.
        EXPECT_TRUE(currentViewChoices(*session.workspace, session.renderer()) == ViewChoices{});
        EXPECT_TRUE(session.shell->recentFiles().paths().empty());
        // Leaving writes the choices where it can, and never fails over the file.
        session.run(ZoomOut);
        // Nothing is checked after this; the row passes if both commands return, even where the
        // path is a folder and cannot be written.
        session.run(Exit);
    }
}

TEST(Settings, AFileDamagedByHandIsReplacedByTheNextSave)
{
    audiofixtures::TempDir home;
    const std::string path = home.file("settings.conf");
    ASSERT_TRUE(audiofixtures::writeBytes(path, "[View\nzoomLevel=\x01\x02\n\xff\xfe"));
    {
        ShellSession session(path);
        session.run(ZoomOut);
        session.run(Exit);
    }
    // Read by a fresh store from the same path, so the value comes from the disk. The damaged file
    // gave the start values, and one step out from there is level 5.
    EXPECT_EQ(SettingsStore(QString::fromStdString(path)).loadView().zoomLevel, 5);
}
