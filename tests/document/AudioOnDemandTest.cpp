// SPDX-License-Identifier: GPL-3.0-or-later
// The audio output opens on the first play: reading, moving about, muting and saving leave SDL's
// audio alone, and playback after the late open starts exactly where the cursor stood.
#include "support/WorkspaceSession.h"

TEST(AudioOnDemand, NothingButPlayOpensTheOutput)
{
    WorkspaceSession song;
    song.writeMusic(441000);
    ASSERT_TRUE(song.read(songText("#OFFSET:0.000;\r\n#BPMS:0.000=120.000;", "1000\r\n0100\r\n0010\r\n0001\r\n")));
    MusicPlayer& music = song.music();
    ASSERT_EQ(music.length(), 441000);
    const Transport& transport = song.workspace->transport;

    song.moveTo(22050);
    music.setMuted(true);
    music.setMuted(false);
    EXPECT_FALSE(music.pause());  // not playing: nothing to pause
    music.stop();
    music.update();
    EXPECT_TRUE(song.workspace->writeSong(song.dir.file("saved.sm")));
    EXPECT_FALSE(transport.outputOpened());

    song.moveTo(5001);
    EXPECT_TRUE(music.play());
    EXPECT_TRUE(transport.outputOpened());
    EXPECT_EQ(music.playStartPosition(), 5001);
    EXPECT_GE(music.position(), 5001);
    EXPECT_TRUE(music.pause());
    const SamplePos held = music.position();
    EXPECT_GE(held, 5001);
    EXPECT_LT(held, 441000);
    EXPECT_EQ(music.position(), held);
}
