// SPDX-License-Identifier: GPL-3.0-or-later
// Playback away from 1x: the music stretched with its pitch kept, the clock in song samples, and
// each click starting on the output frame where its song sample sounds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "support/AllocationFaults.h"
#include "timeline/AudioOutput.h"
#include "timeline/DeviceStream.h"
#include "timeline/RateStretcher.h"

namespace {

using namespace std::chrono_literals;

// A quiet 1000 Hz tone with a loud 50 ms burst of noise-like 3000 Hz at `burst`.
std::shared_ptr<DecodedAudio> toneWithBurst(int64_t frames, int64_t burst)
{
    auto audio = silence(frames);
    for (int64_t f = 0; f < frames; ++f) {
        double value = 3000.0 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(f) / 44100.0);
        if (f >= burst && f < burst + 2205)
            value += 20000.0 * std::sin(2.0 * M_PI * 3000.0 * static_cast<double>(f) / 44100.0);
        audio->samples[static_cast<size_t>(f) * 2] = static_cast<int16_t>(value);
        audio->samples[static_cast<size_t>(f) * 2 + 1] = static_cast<int16_t>(value);
    }
    return audio;
}

} // namespace

TEST(PlaybackRate, EachClickStartsWhereItsSongSampleSoundsInTheStretchedStream)
{
    // Around a stop, the clicks a chart gives are plain song samples: 25000 is a beat held by a
    // stop to 35000, where the next tick follows.
    const std::vector<Click> list = {{100, ClickSound::Measure}, {5000, ClickSound::Tick}, {5000, ClickSound::Beat},
                                     {22050, ClickSound::Beat}, {25000, ClickSound::Tick}, {35000, ClickSound::Tick},
                                     {44099, ClickSound::Tick}};
    struct Case {
        double rate;
        int bufferFrames;
        int64_t startFrame;
        bool muted;
    };
    for (const Case c : {Case{0.5, 512, 0, false}, Case{0.5, 441, 4990, true}, Case{0.75, 1024, 20000, false},
                         Case{0.25, 1000, 30000, false}, Case{1.5, 256, 0, false}}) {
        AudioOutput output;
        output.open(AudioOutput::Backend::SilentClock);
        output.setBuffer(silence(44100));
        output.setClicks(std::make_shared<const std::vector<Click>>(list));
        output.setMuted(c.muted);
        output.setRate(c.rate);
        output.start(c.startFrame);
        const auto frames = static_cast<int64_t>(std::ceil((44100 - c.startFrame) / c.rate));
        const std::vector<int16_t> left = pulled(output, frames + 3000, c.bufferFrames);

        // Silence stretched is silence: all that sounds is the clicks, whole and sharp.
        std::vector<int16_t> expected(static_cast<size_t>(frames) + 3000, 0);
        for (const Click& click : list) {
            const int64_t at = std::llround((click.start - c.startFrame) / c.rate);
            const std::vector<int16_t>& sound = clicks::samplesOf(click.sound);
            for (int64_t i = 0; i < static_cast<int64_t>(sound.size()); ++i)
                if (at + i >= 0 && at + i < frames) {
                    int16_t& sample = expected[static_cast<size_t>(at + i)];
                    sample = static_cast<int16_t>(std::clamp(sample + sound[static_cast<size_t>(i)], -32768, 32767));
                }
        }
        EXPECT_EQ(left, expected) << c.rate << "x in buffers of " << c.bufferFrames << " from " << c.startFrame;
    }
}

TEST(PlaybackRate, TheClockRunsInSongSamplesAtTheRate)
{
    AudioOutput output;
    output.open(AudioOutput::Backend::SilentClock);
    output.setBuffer(silence(10 * 44100));
    output.setRate(0.5);
    EXPECT_EQ(output.rate(), 0.5);
    output.start(10000);
    std::vector<int16_t> buffer(1024 * 2);
    // Two buffers handed: the listener hears the second one's first frame, 1024 output frames,
    // that is 512 song samples, after the start; never more than what was handed.
    output.render(buffer.data(), 1024);
    output.render(buffer.data(), 1024);
    const int64_t heard = output.position();
    EXPECT_GE(heard, 10000 + 512);
    EXPECT_LE(heard, 10000 + 1024);

    // Paused, the position is an exact song sample, and a seek lands on the sample asked for.
    output.pause();
    const int64_t held = output.position();
    output.seek(30000);
    EXPECT_EQ(output.position(), 30000);
    output.seek(held);
    EXPECT_EQ(output.position(), held);

    // On the silent clock, half speed hears half as many song samples in the same time.
    const auto before = std::chrono::steady_clock::now();
    output.start(0);
    std::this_thread::sleep_for(200ms);
    const int64_t halfSpeed = output.position();
    const double elapsedFrames = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count() * 44100;
    EXPECT_GE(halfSpeed, 4410);  // 0.2 s at half speed
    EXPECT_LE(halfSpeed, elapsedFrames * 0.5 + 1);
    // A new rate while playing goes on from what is heard now, never back.
    output.setRate(1.5);
    EXPECT_GE(output.position(), halfSpeed);
    output.setRate(7.0);
    EXPECT_EQ(output.rate(), MaxPlaybackRate);
    output.setRate(0.0);
    EXPECT_EQ(output.rate(), MinPlaybackRate);
}

TEST(PlaybackRate, TheMusicKeepsItsPitchAndItsPlace)
{
    const int64_t frames = 3 * 44100;
    const int64_t burst = 44100;
    const std::shared_ptr<DecodedAudio> music = toneWithBurst(frames, burst);
    for (const double rate : {0.5, 0.75, 1.25, 1.5}) {
        RateStretcher stretcher(rate);
        stretcher.restart(0);
        const auto length = static_cast<int64_t>(std::ceil(frames / rate));
        std::vector<int16_t> out(static_cast<size_t>(length) * 2);
        for (int64_t at = 0; at < length; at += 777)
            stretcher.render(*music, out.data() + at * 2, static_cast<int>(std::min<int64_t>(777, length - at)));

        // The tone between 0.2 s and 0.8 s of song: still 1000 Hz, by its rising zero crossings.
        const auto from = static_cast<int64_t>(0.2 * 44100 / rate);
        const auto to = static_cast<int64_t>(0.8 * 44100 / rate);
        int crossings = 0;
        for (int64_t f = from + 1; f < to; ++f)
            crossings += out[static_cast<size_t>(f - 1) * 2] < 0 && out[static_cast<size_t>(f) * 2] >= 0;
        const double hertz = crossings / (static_cast<double>(to - from) / 44100.0);
        EXPECT_NEAR(hertz, 1000.0, 15.0) << rate << "x";

        // The burst starts where its song sample plays: within 10 ms of burst / rate.
        int64_t loudFrom = -1;
        for (int64_t f = 0; f < length && loudFrom < 0; ++f)
            if (std::abs(out[static_cast<size_t>(f) * 2]) > 12000)
                loudFrom = f;
        EXPECT_NEAR(static_cast<double>(loudFrom), burst / rate, 441.0) << rate << "x";
    }
}

TEST(PlaybackRate, OnTheDeviceTheClockFollowsTheRateThroughSeeksAndChanges)
{
    // SDL's dummy driver runs the callback on its own thread in real time.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    AudioOutput output;
    if (!output.open(AudioOutput::Backend::Device))
        GTEST_SKIP() << "no SDL audio device, not even the dummy one";
    output.setBuffer(toneWithBurst(10 * 44100, 44100));
    output.setRate(0.5);
    const auto before = std::chrono::steady_clock::now();
    output.start(0);
    while (output.position() < 4410 && std::chrono::steady_clock::now() - before < 5s)
        std::this_thread::sleep_for(1ms);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    ASSERT_GE(output.position(), 4410);
    // 0.1 s of song takes 0.2 s at half speed; the device may be a buffer ahead, never more.
    EXPECT_GE(seconds, (4410.0 - 1024.0) / 22050.0);

    output.seek(88200);
    EXPECT_GE(output.position(), 88200);
    output.setRate(0.75);
    std::this_thread::sleep_for(50ms);
    output.setRate(1.0);
    std::this_thread::sleep_for(50ms);
    output.pause();
    const int64_t held = output.position();
    EXPECT_GE(held, 88200);
    EXPECT_LT(held, 88200 + 44100);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(output.position(), held);
}

TEST(PlaybackRate, HandingBuffersToTheDeviceAllocatesNothing)
{
    // The device's thread must not wait on the allocator, nor meet its failure (an exception
    // there would end the program): the music, stretched or not, and its clicks are handed over
    // from what was set up beforehand, from the first buffer after a start or a seek on.
    using namespace allocationfaults;
    std::vector<Click> list;
    for (SamplePos frame = 0; frame < 4 * 44100; frame += 5000)
        list.push_back({frame, frame % 20000 == 0 ? ClickSound::Measure : ClickSound::Tick});
    std::vector<int16_t> buffer(512 * 2);
    for (const double rate : {1.0, 0.5, 0.25, 1.5}) {
        AudioOutput output;
        output.open(AudioOutput::Backend::SilentClock);
        output.setBuffer(toneWithBurst(4 * 44100, 44100));
        output.setClicks(std::make_shared<const std::vector<Click>>(list));
        output.setRate(rate);
        output.start(1000);
        FailOneAllocation watch(Where::ThisThread, std::numeric_limits<int64_t>::max());
        for (int k = 0; k < 40; ++k) {
            if (k == 20)
                output.seek(60000);
            output.render(buffer.data(), 512);
        }
        EXPECT_EQ(watch.counted(), 0) << rate << "x";
    }
}
