// SPDX-License-Identifier: GPL-3.0-or-later
// The jobs that run on threads of their own (the load in the background, tempo detection) end
// cleanly whatever allocation fails on their threads: the load fails with its message or gives
// the music as ever, and the program goes on.
#include "document/MusicLoadJob.h"
#include "document/TempoDetectionJob.h"
#include "support/AllocationFaults.h"
#include "support/AudioFixtures.h"
#include "support/SyntheticBeats.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

using namespace audiofixtures;
using allocationfaults::FailOneAllocation;
using allocationfaults::Where;

namespace {

// The allocations to fail in turn: each of the first `everyUpTo`, then ever sparser ones, until
// the job makes no more.
template <typename Run>
void eachAllocationFailing(int64_t everyUpTo, Run run)
{
    bool fired = true;
    for (int64_t nth = 0; fired; nth = nth < everyUpTo ? nth + 1 : nth + nth / 4) {
        const FailOneAllocation fault(Where::OtherThreads, nth);
        run(nth);
        fired = fault.fired();
    }
}

void waitFor(const MusicLoadJob& job)
{
    for (int i = 0; i < 6000 && !job.finished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(job.finished());
}

}  // namespace

TEST(JobFaults, MusicLoadInTheBackgroundFailsCleanlyOnEachAllocation)
{
    TempDir dir;
    const std::string music = dir.file("music.wav");
    std::vector<int16_t> samples(44100 * 2 * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i / 2) * 0.05));
    ASSERT_TRUE(writeSound(music, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, samples));
    const std::string song = dir.file("song.sm");
    ASSERT_TRUE(writeBytes(song, "#TITLE:Faults;\n#MUSIC:music.wav;\n#OFFSET:0.000;\n#BPMS:0.000=120.000;\n"));

    for (MusicLoadJob::Opened opened : {MusicLoadJob::Opened::Music, MusicLoadJob::Opened::Song}) {
        SCOPED_TRACE(opened == MusicLoadJob::Opened::Music ? "music" : "song");
        const std::string path = opened == MusicLoadJob::Opened::Music ? music : song;
        // Every one: the load makes few enough, and any may be the one left uncaught.
        eachAllocationFailing(INT64_MAX, [&](int64_t nth) {
            MusicLoadJob job(path, 2, opened);
            waitFor(job);
            const LoadedMusic loaded = job.take();
            if (loaded.music) {
                EXPECT_TRUE(loaded.music->samples == samples) << "allocation " << nth;
                EXPECT_FALSE(loaded.peaks.empty()) << "allocation " << nth;
            } else if (opened == MusicLoadJob::Opened::Music) {
                // Music that is not loaded says why (a song may name none that could be read).
                EXPECT_NE(loaded.error.find("Cannot decode"), std::string::npos) << "allocation " << nth;
            }
        });
    }
}

TEST(JobFaults, TempoDetectionEndsCleanlyOnEachAllocation)
{
    synthbeats::Spec spec;
    spec.seconds = 6;
    DecodedAudio clicks;
    clicks.samples = synthbeats::renderStereo16(spec);
    auto music = std::make_shared<const DecodedAudio>(std::move(clicks));
    // Once without a fault first: it also loads the analysis library, whose own start-up
    // allocations are not the job's to survive.
    TempoDetectionJob unfaulted(music);
    unfaulted.wait();
    ASSERT_EQ(unfaulted.result().outcome, TempoDetection::Outcome::Found);
    eachAllocationFailing(40, [&](int64_t nth) {
        TempoDetectionJob job(music);
        job.wait();
        ASSERT_TRUE(job.finished()) << "allocation " << nth;
        // Nothing found where the analysis ran out of memory; else what it finds unfaulted.
        const TempoDetection& found = job.result();
        if (found.outcome == TempoDetection::Outcome::Found)
            EXPECT_EQ(found.proposal.bpm, unfaulted.result().proposal.bpm) << "allocation " << nth;
        else
            EXPECT_EQ(found.outcome, TempoDetection::Outcome::NoBeat) << "allocation " << nth;
    });
}
