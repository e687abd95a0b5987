// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery file: written while work is unsaved (never over the user's files), offered and
// restored at the next start, kept by an ending signal and removed by an ordinary exit.
#include <QCoreApplication>
#include <algorithm>
#include <csignal>
#include <filesystem>

#include "ShellSession.h"
#include "app/RecoveryGuard.h"
#include "document/FileFlows.h"

namespace {

std::string bytesOfSong()
{
    return "#TITLE:Demo;\n#MUSIC:song.wav;\n#OFFSET:0.000;\n#BPMS:0.000=120.000;\n#STOPS:;\n";
}

// A song in a folder that outlives the session, naming its music beside it, opened, with one
// beat marked.
std::string openEditedSong(ShellSession& s, const audiofixtures::TempDir& songs)
{
    EXPECT_TRUE(audiofixtures::writeBytes(songs.file("song.sm"), bytesOfSong()));
    std::filesystem::copy_file(s.writeMusic("song.wav", 441000), songs.file("song.wav"),
                               std::filesystem::copy_options::overwrite_existing);
    const std::string song = songs.file("song.sm");
    s.script.openFile.push_back(song);
    s.run(CommandId::Open);
    s.music().seek(30000);
    s.run(CommandId::MarkBeatHere);
    return song;
}

std::string bytesOf(const std::string& path) { return audiofixtures::readBytes(path); }

} // namespace

TEST(Recovery, TheWorkIsKeptAsideAndRestoredAtTheNextStartAsUnsavedWork)
{
    audiofixtures::TempDir appData;
    audiofixtures::TempDir songs;
    std::string song;
    std::string songBytes;
    std::vector<SamplePos> markers;
    {
        ShellSession first;
        song = openEditedSong(first, songs);
        songBytes = bytesOf(song);
        for (const ChartObject& marker : first.chart().beats)
            markers.push_back(marker.samplePos);
        ASSERT_NE(std::find(markers.begin(), markers.end(), 30000), markers.end());
        RecoveryGuard guard(*first.shell, *first.workspace, appData.path());
        guard.keepWork();
        ASSERT_TRUE(guard.file().exists());
        // Keeping the work aside is no save: the song file is as it was and the work unsaved.
        EXPECT_EQ(bytesOf(song), songBytes);
        EXPECT_TRUE(first.shell->files().hasUnsavedWork());
        guard.endOnSignal();
    }
    EXPECT_EQ(bytesOf(song), songBytes);

    ShellSession next;
    RecoveryGuard guard(*next.shell, *next.workspace, appData.path());
    next.script.yesNo.push_back(true);
    ASSERT_TRUE(guard.offerRestore());
    ASSERT_EQ(next.services().questions().size(), 1u);
    EXPECT_NE(next.services().questions()[0].find(song), std::string::npos);
    std::vector<SamplePos> restored;
    for (const ChartObject& marker : next.chart().beats)
        restored.push_back(marker.samplePos);
    // As exact as a save and a new read: the written tempo may round a marker by a sample.
    ASSERT_EQ(restored.size(), markers.size());
    for (size_t i = 0; i < markers.size(); ++i)
        EXPECT_NEAR(restored[i], markers[i], 1) << i;
    EXPECT_EQ(next.state().songPath, song);
    EXPECT_TRUE(next.state().songPathKnown);
    // The music is the song's own, though the copy sits in another folder.
    EXPECT_EQ(next.music().musicPath, songs.file("song.wav"));
    EXPECT_TRUE(next.shell->files().hasUnsavedWork());

    // Saving writes the song where it belongs; the next minute's keep then drops the copy.
    next.run(CommandId::Save);
    EXPECT_NE(bytesOf(song), songBytes);
    EXPECT_FALSE(next.shell->files().hasUnsavedWork());
    guard.keepWork();
    EXPECT_FALSE(guard.file().exists());
}

TEST(Recovery, DeclinedOrCleanlyEndedWorkIsNotOfferedAgain)
{
    audiofixtures::TempDir appData;
    audiofixtures::TempDir songs;
    {
        ShellSession first;
        openEditedSong(first, songs);
        RecoveryGuard guard(*first.shell, *first.workspace, appData.path());
        guard.keepWork();
        ASSERT_TRUE(guard.file().exists());
    }
    // The guard of an ordinary exit removes the copy.
    EXPECT_FALSE(std::filesystem::exists(appData.file("recovery.sm")));

    {
        ShellSession first;
        openEditedSong(first, songs);
        RecoveryGuard guard(*first.shell, *first.workspace, appData.path());
        guard.endOnSignal();
    }
    ShellSession next;
    RecoveryGuard guard(*next.shell, *next.workspace, appData.path());
    next.script.yesNo.push_back(false);
    EXPECT_FALSE(guard.offerRestore());
    EXPECT_FALSE(next.music().hasMusic());
    EXPECT_FALSE(guard.file().exists());
    EXPECT_FALSE(guard.offerRestore());
    EXPECT_EQ(next.services().questions().size(), 1u);
}

TEST(Recovery, SigtermStopsTheMusicAndKeepsTheWorkWithoutAsking)
{
    audiofixtures::TempDir appData;
    audiofixtures::TempDir songs;
    ShellSession s;
    const std::string song = openEditedSong(s, songs);
    const std::string songBytes = bytesOf(song);
    RecoveryGuard guard(*s.shell, *s.workspace, appData.path());
    guard.watchSignals();
    s.music().play();
    std::raise(SIGTERM);
    for (int i = 0; i < 100 && !guard.file().exists(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(guard.file().exists());
    EXPECT_NE(s.music().playState(), PlayState::Playing);
    EXPECT_TRUE(s.services().questions().empty());
    EXPECT_EQ(bytesOf(song), songBytes);
}
