// SPDX-License-Identifier: GPL-3.0-or-later
// Music still decoding plays over the frames that are ready, and never reads past them: the rest
// sounds as silence, and the transport starts play only where the music is.
#include "timeline/AudioOutput.h"
#include "timeline/GrowingMusic.h"
#include "timeline/Transport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::shared_ptr<DecodedAudio> rampOf(int64_t frames)
{
    auto audio = std::make_shared<DecodedAudio>();
    audio->samples.resize(static_cast<size_t>(frames) * 2);
    for (size_t i = 0; i < audio->samples.size(); ++i)
        audio->samples[i] = static_cast<int16_t>(1 + i % 20000);
    return audio;
}

bool silent(const std::vector<int16_t>& out, size_t from, size_t to)
{
    return std::all_of(out.begin() + static_cast<std::ptrdiff_t>(from), out.begin() + static_cast<std::ptrdiff_t>(to),
                       [](int16_t s) { return s == 0; });
}

}  // namespace

TEST(GrowingPlayback, OnlyReadyFramesAreHeardAtEveryRate)
{
    const std::shared_ptr<DecodedAudio> audio = rampOf(44100);
    auto growing = std::make_shared<GrowingMusic>();
    growing->publish(audio);
    growing->setReady(100);
    AudioOutput output;
    output.open(AudioOutput::Backend::SilentClock);
    output.setBuffer(audio, growing);
    std::vector<int16_t> out(2 * 256, 7);

    output.start(0);
    output.render(out.data(), 256);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 200, audio->samples.begin()));
    EXPECT_TRUE(silent(out, 200, out.size()));
    // The clock ran on over the silence; what is decoded since plays from there.
    growing->setReady(1000);
    output.render(out.data(), 256);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), audio->samples.begin() + 2 * 256));

    // Stretched, a stream from where nothing is decoded is silence.
    output.setRate(0.5);
    output.seek(2000);
    for (int i = 0; i < 20; ++i) {
        output.render(out.data(), 256);
        ASSERT_TRUE(silent(out, 0, out.size())) << i;
    }
    // Complete: all of it plays, from where it is.
    output.setRate(1.0);
    output.bufferComplete();
    const int64_t at = output.position();
    output.render(out.data(), 256);
    EXPECT_GE(at, 2000);
    EXPECT_FALSE(silent(out, 0, out.size()));
}

TEST(GrowingPlayback, PlayStartsOnlyWhereTheMusicIsDecoded)
{
    const std::shared_ptr<DecodedAudio> audio = rampOf(44100 * 2);
    auto growing = std::make_shared<GrowingMusic>();
    Transport transport;
    EXPECT_FALSE(transport.adoptGrowing(growing)) << "no buffer yet";
    growing->publish(audio);
    growing->setReady(44100);
    ASSERT_TRUE(transport.adoptGrowing(growing));
    EXPECT_EQ(transport.length(), 44100 * 2);
    EXPECT_EQ(transport.readyLength(), 44100);

    transport.seek(44100 + 10);
    EXPECT_FALSE(transport.play());
    transport.seek(44100 - 10);
    EXPECT_TRUE(transport.play());
    transport.pause();

    transport.seek(44100 * 2 - 5);
    transport.growingComplete();
    EXPECT_FALSE(transport.growing());
    EXPECT_EQ(transport.readyLength(), transport.length());
    EXPECT_EQ(transport.position(), 44100 * 2 - 5) << "the position stays";
    EXPECT_TRUE(transport.play());
}
