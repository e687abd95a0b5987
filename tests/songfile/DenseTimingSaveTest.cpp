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
