// SPDX-License-Identifier: GPL-3.0-or-later
// A load in the background shows its music while it decodes: the buffer at its final length, the
// frames written, the waveform tables over them; it ends with that buffer and the whole build's
// tables.
#include "document/MusicLoadJob.h"
#include "support/AudioFixtures.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <thread>

using namespace audiofixtures;

namespace {

// Polls `done` for up to thirty seconds (a stuck load fails the test).
template <typename Done>
bool eventually(Done done)
{
    for (int i = 0; i < 6000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

std::vector<int8_t> tableOf(const PeakTables& tables, int number) { return tables.table(number); }

}  // namespace

TEST(GrowingLoadJob, HeldAtItsFirstStretchItShowsThatMuchThenEndsAsAWholeLoad)
{
    TempDir dir;
    const std::string path = dir.file("song.ogg");
    ASSERT_TRUE(writeSound(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, noise(44100 * 16 * 2, 3)));
    const std::optional<DecodedAudio> whole = decodeAudioFile(path);
    ASSERT_TRUE(whole);
    PeakTables wholeTables;
    wholeTables.build(*whole);

    MusicLoadJob job(path, 4, MusicLoadJob::Opened::Music, 1);
    ASSERT_TRUE(eventually([&] { return job.growingPeaks().readyFrames() > 0; }));
    const int64_t ready = job.growing()->readyFrames();
    EXPECT_EQ(job.growingPeaks().readyFrames(), ready);
    EXPECT_LT(ready, whole->frames());
    EXPECT_EQ(job.growingPeaks().entryCount(1), whole->frames());
    EXPECT_FALSE(job.finished());

    job.releaseHold();
    ASSERT_TRUE(eventually([&] { return job.finished(); }));
    const std::shared_ptr<const DecodedAudio> shown = job.growing()->music();
    LoadedMusic loaded = job.take();
    ASSERT_NE(loaded.music, nullptr) << loaded.error;
    EXPECT_EQ(loaded.music, shown);
    EXPECT_EQ(loaded.music->samples, whole->samples);
    ASSERT_EQ(loaded.peaks.readyFrames(), whole->frames());
    for (int number = 3; number <= PeakTables::kTableCount; ++number)
        EXPECT_EQ(tableOf(loaded.peaks, number), tableOf(wholeTables, number)) << "table " << number;
    EXPECT_EQ(loaded.peaks.loudestPeak(), wholeTables.loudestPeak());
}

TEST(GrowingLoadJob, ACancelledHeldLoadGivesNoMusic)
{
    TempDir dir;
    const std::string path = dir.file("song.wav");
    ASSERT_TRUE(writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, noise(44100 * 16 * 2, 3)));
    MusicLoadJob job(path, 4, MusicLoadJob::Opened::Music, 1);
    ASSERT_TRUE(eventually([&] { return job.growing()->readyFrames() > 0; }));
    job.cancel();
    EXPECT_TRUE(job.finished());
    const LoadedMusic loaded = job.take();
    EXPECT_EQ(loaded.music, nullptr);
    EXPECT_TRUE(loaded.peaks.empty());
}
