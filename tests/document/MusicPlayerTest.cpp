// SPDX-License-Identifier: GPL-3.0-or-later
// Loading, closing and the transport of the music player, through a headless session.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/WorkspaceSession.h"
#include "timeline/AudioDecoder.h"

#include <sndfile.h>

// Drives the music player through a workspace session and checks both the player and what follows
// it: window title, markers, waveform and position bar. A session built with a number starts with
// music of that many frames; one built without starts with none. The load tests cover success,
// failure, replacement and closing. The transport tests follow play, pause, seek and stop, with
// update() called to notice the end of the music. Positions are sample frames at 44100 a second.
TEST(MusicPlayerLoad, ShowsTheSongAndEverythingSyncedToIt)
{
    WorkspaceSession session;
    MusicPlayer& music = session.workspace->musicPlayer;
    WindowServices& window = session.workspace->windowServices;
    music.setMuted(true);
    // Set to a value other than the 4 expected below, so that the load is seen to change it.
    session.workspace->zoomView.zoomLevel = 1;

    audiofixtures::TempDir dir;
    const std::string path = dir.file("ramp.wav");
    std::vector<int16_t> samples;
    // The last frame is 4999 * 6 = 29994, still inside the 16-bit range. A ramp gives each frame
    // its own value, so a shifted or swapped channel would show.
    for (int i = 0; i < 5000; ++i) {
        samples.push_back(static_cast<int16_t>(i * 6));   // left climbs to 29994
        samples.push_back(static_cast<int16_t>(-i * 6));  // right falls
    }
    ASSERT_TRUE(audiofixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, samples));
    // The first argument is the file to decode, the second the text for the title bar; here both
    // are the path.
    EXPECT_TRUE(music.loadMusic(path, path));

    EXPECT_TRUE(music.hasMusic());
    EXPECT_EQ(music.length(), 5000);
    EXPECT_EQ(music.position(), 0);
    EXPECT_EQ(music.musicPath, path);
    EXPECT_EQ(window.title(), "Varnock Studio - [" + path + "]");
    EXPECT_EQ(window.statusText(0), VARNOCK_VERSION_TEXT);
    EXPECT_TRUE(window.messages().empty());
    EXPECT_EQ(session.workspace->zoomView.zoomLevel, 4);
    EXPECT_TRUE(session.workspace->zoomView.showWaveform);
    EXPECT_TRUE(session.workspace->beatChart.layerShown(ObjectKind::Beat));
    EXPECT_TRUE(session.workspace->beatChart.layerShown(ObjectKind::Arrow));
    EXPECT_TRUE(session.workspace->positionBar.shown);
    EXPECT_EQ(session.workspace->positionBar.rangeStart, 0);
    EXPECT_EQ(session.workspace->positionBar.rangeEnd, 5000);
    // Unmuted by the load, whatever it was before.
    EXPECT_FALSE(music.isMuted());

    // The waveform is built from the same decoded buffer that plays.
    const PeakTables& peaks = session.workspace->zoomView.peaks();
    EXPECT_EQ(peaks.entryCount(1), 5000);
    // Nine groups cover 4608 frames; the 392 left over get no entry.
    EXPECT_EQ(peaks.entryCount(4), 9);  // 5000 / 512, whole groups only
    // Peaks hold the sample divided by 256, here 117, while the decoded buffer keeps the full
    // 16-bit value. At level 1 an entry covers one frame, so its minimum is the sample itself.
    EXPECT_EQ(peaks.minAt(1, PeakTables::Channel::Left, 4999), 29994 / 256);
    EXPECT_EQ(music.music()->left(4999), 29994);
}

// Music loaded alone shows the text passed to loadMusic; a song that is read shows its #TITLE.
TEST(MusicPlayerLoad, TitleOfASongIsItsOwnTitleOrTheFallback)
{
    WorkspaceSession song(1000);
    song.music().loadMusic(song.dir.file("song.wav"), "My Song");
    EXPECT_EQ(song.window().title(), "Varnock Studio - [My Song]");

    const std::string sm = song.dir.file("titled.sm");
    ASSERT_TRUE(audiofixtures::writeBytes(sm, "#TITLE:Dance Tune;\n#MUSIC:song.wav;\n#OFFSET:0;\n#BPMS:0=120;\n"));
    ASSERT_TRUE(song.workspace->readSong(sm));
    EXPECT_EQ(song.window().title(), "Varnock Studio - [Dance Tune]");
    // The directory differs from run to run, so just the last 8 characters, the length of
    // "song.wav", are compared.
    EXPECT_EQ(song.music().musicPath.substr(song.music().musicPath.size() - 8), "song.wav");
}

// Three ways to fail end alike: bytes that aren't audio, a valid file with no frames, and a file
// that doesn't exist.
TEST(MusicPlayerLoad, MusicThatCannotBeDecodedLeavesTheEditorWithoutMusic)
{
    audiofixtures::TempDir dir;
    const std::string garbage = dir.file("noise.mp3");
    ASSERT_TRUE(audiofixtures::writeBytes(garbage, std::string(4000, '\x5a')));
    const std::string empty = dir.file("empty.wav");
    ASSERT_TRUE(audiofixtures::writeSound(empty, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, std::vector<int16_t>{}));
    const std::string gone = dir.file("gone.ogg");

    for (const std::string& path : {garbage, empty, gone}) {
        SCOPED_TRACE(path);
        WorkspaceSession song(2000);
        // The old song needs markers, or finding none after the failed load would prove nothing.
        song.beatsAt({0, 1000});
        // Cleared so that the single message counted below can come from this load alone.
        song.window().clearMessages();
        // True even though nothing was decoded: callers learn of the failure from hasMusic(), not
        // from this result.
        EXPECT_TRUE(song.music().loadMusic(path, path));

        EXPECT_FALSE(song.music().hasMusic());
        EXPECT_EQ(song.music().length(), 0);
        EXPECT_TRUE(song.chart().beats.empty());  // the old song's markers went with it
        EXPECT_TRUE(song.zoom().peaks().empty());
        EXPECT_FALSE(song.music().play());
        EXPECT_EQ(song.music().position(), 0);
        // The load still ends as usual: title, version text, layers, a bar over 0..0.
        EXPECT_EQ(song.window().title(), "Varnock Studio - [" + path + "]");
        EXPECT_EQ(song.window().statusText(0), VARNOCK_VERSION_TEXT);
        EXPECT_TRUE(song.bar().shown);
        EXPECT_EQ(song.bar().rangeEnd, 0);
        // One message, naming the file.
        ASSERT_EQ(song.window().messages().size(), 1u);
        EXPECT_NE(song.window().messages()[0].text.find(path), std::string::npos);
        EXPECT_EQ(song.window().messages()[0].caption, "Error");
    }
}

TEST(MusicPlayerLoad, CloseUnloadsEverythingSyncedToTheMusic)
{
    WorkspaceSession song(44100);
    song.beatsAt({0, 22050, 44100});
    song.stopAt(22050, 30000);
    song.chart().insert(AddArrowAt, 0, 16, 0, 0, 1.5);
    song.chart().normalize();
    // Makes sure an arrow exists, so that the empty list after closing means it was removed.
    ASSERT_EQ(song.chart().arrows[0].size(), 1u);
    song.moveTo(1000);
    // Closing starts from the hardest state: playing, away from the start.
    song.music().play();

    EXPECT_TRUE(song.music().closeMusic());
    EXPECT_FALSE(song.music().hasMusic());
    EXPECT_FALSE(song.music().isPlaying());
    EXPECT_EQ(song.music().position(), 0);
    EXPECT_TRUE(song.music().musicPath.empty());
    EXPECT_EQ(song.music().playStartPosition(), 0);
    EXPECT_TRUE(song.chart().beats.empty());
    EXPECT_TRUE(song.chart().stops.empty());
    EXPECT_TRUE(song.chart().arrows[0].empty());
    // Closing empties the arrows but keeps the four overlays themselves.
    EXPECT_EQ(song.chart().overlays.size(), 4u);
    EXPECT_TRUE(song.zoom().peaks().empty());
    EXPECT_FALSE(song.bar().shown);
    EXPECT_FALSE(song.zoom().showWaveform);
    EXPECT_FALSE(song.workspace->beatChart.layerShown(ObjectKind::Beat));
    EXPECT_FALSE(song.workspace->beatChart.layerShown(ObjectKind::Arrow));
    EXPECT_EQ(song.window().title(), "Varnock Studio");
}

// At level 2 an entry covers 8 frames: 9000 / 8 = 1125 for the first song. The second has 10
// frames, which make one whole group, so no entry of the longer song may stay behind.
TEST(MusicPlayerLoad, ASecondSongReplacesTheFirstSongsWaveform)
{
    WorkspaceSession song(9000);
    ASSERT_EQ(song.zoom().peaks().entryCount(2), 1125);
    const std::string second = song.dir.file("second.wav");
    ASSERT_TRUE(audiofixtures::writeSound(second, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                          std::vector<int16_t>(20, 0)));
    song.music().loadMusic(second, second);
    EXPECT_EQ(song.zoom().peaks().entryCount(1), 10);
    EXPECT_EQ(song.zoom().peaks().entryCount(2), 1);
    EXPECT_EQ(song.music().length(), 10);
}

// Each transport call reports false and changes nothing, and update() is harmless in this state.
TEST(MusicPlayerTransport, WithoutMusicNothingMoves)
{
    WorkspaceSession session;
    MusicPlayer& music = session.workspace->musicPlayer;
    EXPECT_FALSE(music.play());
    EXPECT_FALSE(music.pause());
    EXPECT_FALSE(music.stop());
    EXPECT_FALSE(music.seek(100));
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(music.position(), 0);
    EXPECT_EQ(music.length(), 0);
    EXPECT_EQ(music.formatNormalTime(), "0:00:00:000");
    music.update();
    EXPECT_EQ(music.playState(), PlayState::Stopped);
}

// The length itself is a valid position, one past the last sample. A target beyond it is ignored
// rather than clamped, yet seek still returns true, so the result doesn't tell whether the
// position moved.
TEST(MusicPlayerTransport, SeekAcceptsTheEndAndIgnoresAnythingBeyond)
{
    WorkspaceSession song(10000);
    EXPECT_TRUE(song.music().seek(10000));
    EXPECT_EQ(song.music().position(), 10000);
    // Moves off the end first; otherwise a seek clamped to 10000 would look the same as an ignored
    // one.
    EXPECT_TRUE(song.music().seek(3000));
    EXPECT_TRUE(song.music().seek(10001));
    EXPECT_EQ(song.music().position(), 3000);
    // As an unsigned value -5 is 4294967291, far past the end, so the same limit catches it.
    EXPECT_TRUE(song.music().seek(static_cast<uint32_t>(-5)));  // a negative target
    EXPECT_EQ(song.music().position(), 3000);
}

TEST(MusicPlayerTransport, StatesAndPositions)
{
    // Long enough that playback can't run out while the states are checked.
    WorkspaceSession song(441000);  // ten seconds
    MusicPlayer& music = song.music();
    song.moveTo(1234);

    EXPECT_TRUE(music.play());
    EXPECT_EQ(music.playState(), PlayState::Playing);
    EXPECT_EQ(music.playStartPosition(), 1234);
    EXPECT_FALSE(music.play());  // already playing
    // Playback runs in real time, so while playing just a lower bound can be tested.
    EXPECT_GE(music.position(), 1234);

    EXPECT_TRUE(music.pause());
    EXPECT_EQ(music.playState(), PlayState::Paused);
    const SamplePos held = music.position();
    EXPECT_GE(held, 1234);
    EXPECT_LT(held, 441000);
    EXPECT_FALSE(music.pause());
    // A clock still running would advance 882 samples in these 20 milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(music.position(), held);  // paused: the position holds

    // Pause, seek, play resumes exactly at the sought sample.
    song.moveTo(5001);
    EXPECT_TRUE(music.play());
    EXPECT_EQ(music.playStartPosition(), 5001);
    EXPECT_GE(music.position(), 5001);

    EXPECT_TRUE(music.stop());
    EXPECT_EQ(music.playState(), PlayState::Stopped);
    // Stop returns both the position and the play start to 0, where pause keeps them.
    EXPECT_EQ(music.position(), 0);
    EXPECT_EQ(music.playStartPosition(), 0);
}

// A seek during playback acts like a fresh start from the target: the play start moves along, and
// BackToPlayStart later returns there instead of to 1000.
TEST(MusicPlayerTransport, SeekingWhilePlayingPlaysOnAndMovesThePlayStart)
{
    WorkspaceSession song(441000);
    MusicPlayer& music = song.music();
    song.moveTo(1000);
    music.play();
    EXPECT_TRUE(music.seek(200000));
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.playStartPosition(), 200000);
    EXPECT_GE(music.position(), 200000);
    // Back to the play start goes to where the seek put playback, and pauses.
    music.moveCursor(CursorMove::BackToPlayStart, 0);
    EXPECT_EQ(music.playState(), PlayState::Paused);
    EXPECT_EQ(music.position(), 200000);
    // A target past the end while playing: playback goes on from where it was.
    music.play();
    // One sample past the length, the smallest target that is refused.
    music.seek(441001);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_GE(music.position(), 200000);
    EXPECT_LT(music.position(), 441000);
}

TEST(MusicPlayerTransport, PlaybackRunsOutAtTheEnd)
{
    WorkspaceSession song(441);  // ten milliseconds
    MusicPlayer& music = song.music();
    music.play();
    // The limit turns playback that never ends into a failed check below instead of an endless
    // loop. A steady clock isn't affected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (music.isPlaying() && std::chrono::steady_clock::now() < deadline) {
        // The end is noticed in update(), so the loop has to keep calling it.
        music.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(music.playState(), PlayState::Stopped);
    // Running out leaves the position at the end, 441, unlike stop(), which goes back to 0.
    EXPECT_EQ(music.position(), 441);
    // Play at the end plays nothing: the next update stops again, still at the end.
    EXPECT_TRUE(music.play());
    music.update();
    EXPECT_EQ(music.playState(), PlayState::Stopped);
    EXPECT_EQ(music.position(), 441);
}

// Muting before play and unmuting during it must both leave the player in the playing state.
TEST(MusicPlayerTransport, MuteKeepsTheClock)
{
    WorkspaceSession song(44100);
    MusicPlayer& music = song.music();
    EXPECT_TRUE(music.setMuted(true));
    EXPECT_TRUE(music.isMuted());
    song.moveTo(100);
    music.play();
    EXPECT_TRUE(music.isPlaying());
    music.setMuted(false);
    EXPECT_FALSE(music.isMuted());
    EXPECT_TRUE(music.isPlaying());
}
