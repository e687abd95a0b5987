// SPDX-License-Identifier: GPL-3.0-or-later
// A song shown while its music decodes is read, drawn and played on the window's and the audio
// device's threads while the decoding threads write the samples: each side touches only the
// length and the frames counted ready (run under ThreadSanitizer to see it). The load then ends
// where the user was, still playing.
#include "document/FileFlows.h"
#include "support/WorkspaceSession.h"

#include <chrono>
#include <thread>

TEST(ShownLoadThreads, TheSongIsReadDrawnAndPlayedWhileItsMusicDecodes)
{
    WorkspaceSession s(44100 * 4);
    FileFlows flows(*s.workspace, [] {});
    flows.loadInBackground = true;
    flows.showWhileLoading = true;
    flows.holdLoadsAt = 1;
    s.writeMusic(44100 * 30, "long.wav", audiofixtures::noise(44100 * 30 * 2, 11));
    audiofixtures::writeBytes(s.dir.file("long.sm"),
                              "#TITLE:Long;\n#MUSIC:long.wav;\n#OFFSET:0.000;\n#BPMS:0.000=120.000;\n#STOPS:;\n");
    flows.openPath(s.dir.file("long.sm"));
    for (int i = 0; i < 6000 && !flows.showingLoad(); ++i) {
        flows.pollLoad();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(flows.showingLoad());
    EXPECT_EQ(s.chart().beats.size(), 61u);
    // The dummy device's thread reads the music from here on.
    ASSERT_TRUE(s.music().play());

    flows.releaseLoadHold();
    const PeakTables& peaks = s.zoom().peaks();
    int64_t drawnRows = 0;
    for (int i = 0; i < 6000 && flows.loading(); ++i) {
        flows.pollLoad();
        // What a frame of the waveform reads, over the whole song.
        for (int64_t first = 0; first < 44100 * 30; first += 4096)
            drawnRows += s.zoom().peaks().span(PeakTables::Channel::Left, first, 4096).has_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(flows.loading());
    EXPECT_GT(drawnRows, 0);
    EXPECT_FALSE(flows.showingLoad());
    EXPECT_EQ(s.music().length(), 44100 * 30);
    EXPECT_EQ(s.zoom().peaks().readyFrames(), 44100 * 30);
    EXPECT_NE(&peaks, &s.zoom().peaks()) << "the final tables replace the growing ones";
    EXPECT_TRUE(s.music().isPlaying());
    EXPECT_EQ(s.chart().beats.size(), 61u);
    EXPECT_TRUE(s.window().messages().empty());
}
