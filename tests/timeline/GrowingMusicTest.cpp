// SPDX-License-Identifier: GPL-3.0-or-later
// A decode in stretches shows its buffer at its final length while it fills, counts the frames
// from the start that are written, and ends with that very buffer.
#include "timeline/AudioDecoder.h"
#include "timeline/GrowingMusic.h"
#include "support/AudioFixtures.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <thread>

using namespace audiofixtures;

namespace {

// Long enough for the threads (over twelve seconds).
constexpr int64_t kFrames = 44100 * 14;

std::string writeSong(const TempDir& dir, const std::string& name, int format)
{
    const std::string path = dir.file(name);
    EXPECT_TRUE(writeSound(path, format, 44100, 2, noise(kFrames * 2, 5)));
    return path;
}

struct HeldDecode {
    DecodeProgress progress;
    GrowingMusic growing;
    std::shared_ptr<const DecodedAudio> result;
    std::string error;
    std::thread thread;

    explicit HeldDecode(const std::string& path, int64_t holdAt)
    {
        growing.holdAt(holdAt);
        thread = std::thread([this, path] { result = decodeAudioShared(path, &error, DecodeOptions{4, &progress, &growing}); });
    }
    ~HeldDecode()
    {
        growing.release();
        if (thread.joinable())
            thread.join();
    }
};

}  // namespace

TEST(GrowingMusic, HeldDecodeShowsTheFinalLengthAndOnlyWrittenFrames)
{
    TempDir dir;
    for (const char* name : {"song.wav", "song.ogg"}) {
        SCOPED_TRACE(name);
        const std::string path = writeSong(dir, name, std::string(name).ends_with(".wav")
                                                          ? SF_FORMAT_WAV | SF_FORMAT_PCM_16
                                                          : SF_FORMAT_OGG | SF_FORMAT_VORBIS);
        const std::optional<DecodedAudio> whole = decodeAudioFile(path);
        ASSERT_TRUE(whole);
        HeldDecode load(path, 1);  // only the first stretch begins
        ASSERT_TRUE(load.growing.waitBeyond(0));
        const std::shared_ptr<const DecodedAudio> shown = load.growing.music();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->frames(), whole->frames());
        const int64_t firstStretch = load.growing.readyFrames();
        EXPECT_LT(firstStretch, whole->frames());
        // Held: nothing more comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(load.growing.readyFrames(), firstStretch);

        load.growing.release();
        // Read while the threads write: every frame below the count is already the final one.
        int64_t seen = 0;
        while (seen < whole->frames() && load.growing.waitBeyond(seen)) {
            const int64_t ready = load.growing.readyFrames();
            for (int64_t f = seen; f < ready; f += 997)
                ASSERT_EQ(shown->left(f), whole->left(f)) << f;
            seen = ready;
        }
        load.thread.join();
        ASSERT_NE(load.result, nullptr) << load.error;
        EXPECT_EQ(load.result, shown);
        EXPECT_EQ(load.growing.readyFrames(), whole->frames());
        EXPECT_EQ(load.result->samples, whole->samples);
    }
}

TEST(GrowingMusic, CancelEndsAHeldDecode)
{
    TempDir dir;
    const std::string path = writeSong(dir, "song.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    HeldDecode load(path, 1);
    ASSERT_TRUE(load.growing.waitBeyond(0));
    load.progress.cancelled = true;
    load.thread.join();
    EXPECT_EQ(load.result, nullptr);
    EXPECT_NE(load.error.find("cancelled"), std::string::npos) << load.error;
    // Closed: no one waits on it for ever.
    EXPECT_FALSE(load.growing.waitBeyond(load.growing.readyFrames()));
}

// A file the threads decline shows nothing: it appears when its decode ends.
TEST(GrowingMusic, DeclinedFilesShowNothing)
{
    TempDir dir;
    const std::string wav = writeSong(dir, "song.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const std::string cut = dir.file("cut.wav");
    writeBytes(cut, readBytes(wav).substr(0, 44 + 4 * 44100 * 13));
    DecodeProgress progress;
    GrowingMusic growing;
    std::string error;
    const std::shared_ptr<const DecodedAudio> audio = decodeAudioShared(cut, &error, DecodeOptions{4, &progress, &growing});
    ASSERT_NE(audio, nullptr) << error;
    EXPECT_TRUE(audio->endsEarly);
    EXPECT_EQ(growing.music(), nullptr);
    EXPECT_FALSE(growing.waitBeyond(0));
}
