// SPDX-License-Identifier: GPL-3.0-or-later
// A save after the densest autofill there is (a marker on every sample) writes its tempo in a
// bounded number of steps: the writer finds each tempo's run by halving, not by trying every end.
#include <gtest/gtest.h>

#include "support/WorkspaceSession.h"

TEST(DenseTimingSave, AMarkerOnEverySampleIsWrittenAndReadBack)
{
    WorkspaceSession session(44100 * 2);
    // 60 / 2646000 minutes a beat: one sample.
    session.chart().fillBeatsEvenly(2646000.0, 0);
    ASSERT_EQ(session.chart().beats.size(), 88201u);
    const std::string path = session.dir.file("dense.sm");
    ASSERT_TRUE(session.workspace->writeSong(path));
    ASSERT_TRUE(session.workspace->readSong(path));
    EXPECT_EQ(session.chart().beats.size(), 88201u);
    EXPECT_EQ(session.chart().beats.back().samplePos, 88200);
}

TEST(DenseTimingSave, AMarkerOnTheMusicsLastSampleSurvivesASaveAndARead)
{
    // The written tempo may place a beat a fraction of a sample after its marker; the last marker
    // sits on the music's last sample, so that fraction must not push it out of the music.
    WorkspaceSession session(441000);
    std::vector<SamplePos> markers;
    for (int i = 0; i <= 20; ++i)
        markers.push_back(i * 22050);
    markers.push_back(30000);  // an uneven interval, so the tempo is written from the markers
    session.beatsAt(markers);
    session.chart().noteEdit(true);
    const std::vector<SamplePos> before = session.markers();
    const std::string path = session.dir.file("last.sm");
    ASSERT_TRUE(session.workspace->writeSong(path));
    ASSERT_TRUE(session.workspace->readSong(path));
    EXPECT_EQ(session.markers(), before);
}
