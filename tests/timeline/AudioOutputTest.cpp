// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline/AudioOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

// The clock is tested on both back ends: SDL's dummy device (CTest sets SDL_AUDIODRIVER=dummy),
// whose callback runs on SDL's thread in real time, and the silent clock. Waits are short and
// bounds generous: a loaded machine may run late, never early.

namespace {

using namespace std::chrono_literals;

std::shared_ptr<const DecodedAudio> rampOf(int64_t frames)
{
    auto audio = std::make_shared<DecodedAudio>();
    audio->samples.resize(static_cast<size_t>(frames) * 2);
    for (int64_t f = 0; f < frames; ++f) {
        audio->samples[static_cast<size_t>(f) * 2] = static_cast<int16_t>(f % 30000);
        audio->samples[static_cast<size_t>(f) * 2 + 1] = static_cast<int16_t>(-(f % 30000));
    }
    return audio;
}

// Polls `condition` every millisecond for up to `limit`.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = 5000ms)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(1ms);
    }
    return condition();
}

class AudioOutputClock : public testing::TestWithParam<AudioOutput::Backend> {
protected:
    void SetUp() override
    {
        // A test never makes a sound: without a driver chosen, use SDL's dummy one.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        const bool device = output.open(GetParam());
        if (GetParam() == AudioOutput::Backend::Device && !device) {
            GTEST_SKIP() << "no SDL audio device, not even the dummy one";
        }
        output.setBuffer(rampOf(10 * 44100));
    }
    AudioOutput output;
};

}  // namespace

TEST_P(AudioOutputClock, AdvancesWhilePlayingAndHoldsWhenPaused)
{
    EXPECT_FALSE(output.isPlaying());
    EXPECT_EQ(output.position(), 0);

    output.start(1000);
    EXPECT_TRUE(output.isPlaying());
    EXPECT_GE(output.position(), 1000);
    ASSERT_TRUE(eventually([&] { return output.position() > 1000 + 4410; }));  // 0.1 s heard

    output.pause();
    EXPECT_FALSE(output.isPlaying());
    const int64_t held = output.position();
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(output.position(), held);

    // Resuming goes on from the held position, not from where the device cursor had got to.
    output.start(held);
    EXPECT_GE(output.position(), held);
    EXPECT_LT(output.position(), held + 44100);

    output.stop();
    EXPECT_FALSE(output.isPlaying());
    EXPECT_EQ(output.position(), 0);
}

TEST_P(AudioOutputClock, SeekSetsThePositionExactly)
{
    output.seek(123457);
    EXPECT_EQ(output.position(), 123457);
    EXPECT_FALSE(output.isPlaying());

    // Seeking while playing keeps playing from the new position, backwards too.
    output.start(200000);
    ASSERT_TRUE(eventually([&] { return output.position() > 200000; }));
    output.seek(5000);
    EXPECT_TRUE(output.isPlaying());
    const int64_t after = output.position();
    EXPECT_GE(after, 5000);
    EXPECT_LT(after, 5000 + 44100);
    output.pause();

    // Out-of-range targets clamp to the music.
    output.seek(-5);
    EXPECT_EQ(output.position(), 0);
    output.seek(output.length() + 100);
    EXPECT_EQ(output.position(), output.length());
}

TEST_P(AudioOutputClock, NeverRunsBackwardsWhilePlaying)
{
    output.start(0);
    int64_t previous = output.position();
    int64_t steps = 0;
    const auto until = std::chrono::steady_clock::now() + 300ms;
    while (std::chrono::steady_clock::now() < until) {
        const int64_t now = output.position();
        ASSERT_GE(now, previous);
        steps += now > previous ? 1 : 0;
        previous = now;
        std::this_thread::sleep_for(200us);
    }
    // Between callbacks the clock moves smoothly, not in whole device buffers only.
    const int buffer = output.deviceBufferFrames();
    if (buffer > 0) {
        EXPECT_GT(steps, 2 * previous / buffer);
    }
    EXPECT_GT(previous, 0);
}

TEST_P(AudioOutputClock, ReachesTheEndAndReportsIt)
{
    output.setBuffer(rampOf(4410));  // 0.1 s
    EXPECT_EQ(output.length(), 4410);
    output.start(0);
    EXPECT_FALSE(output.finished());
    ASSERT_TRUE(eventually([&] { return output.finished(); }));
    EXPECT_FALSE(output.isPlaying());
    EXPECT_EQ(output.position(), 4410);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(output.position(), 4410);

    // Starting at the end plays nothing; seeking away clears the flag.
    output.start(4410);
    EXPECT_TRUE(output.finished());
    output.seek(100);
    EXPECT_FALSE(output.finished());
    EXPECT_EQ(output.position(), 100);
    output.start(100);
    EXPECT_TRUE(output.isPlaying());
}

TEST_P(AudioOutputClock, MuteKeepsTheClockRunning)
{
    output.setMuted(true);
    EXPECT_TRUE(output.isMuted());
    output.start(0);
    ASSERT_TRUE(eventually([&] { return output.position() > 4410; }));
    output.setMuted(false);
    EXPECT_TRUE(output.isPlaying());
}

// The window thread works the transport while the device's callback pulls audio on SDL's thread:
// every state the two share must stay consistent (and, in the ThreadSanitizer build, race-free).
// The buffer is even replaced under a playing output, as loading another song does.
TEST_P(AudioOutputClock, TransportWorksWhileTheDeviceCallsBack)
{
    std::mt19937 random(7);
    auto below = [&](int64_t n) { return std::uniform_int_distribution<int64_t>(0, n - 1)(random); };
    std::shared_ptr<const DecodedAudio> songs[] = {rampOf(3 * 44100), rampOf(2000)};
    output.setBuffer(songs[0]);
    int64_t length = songs[0]->frames();
    const auto until = std::chrono::steady_clock::now() + 1s;
    while (std::chrono::steady_clock::now() < until) {
        switch (below(6)) {
        case 0: output.start(below(length + 100)); break;
        case 1: output.pause(); break;
        case 2: output.seek(below(length + 100)); break;
        case 3: output.setMuted(below(2) == 0); break;
        case 4: output.stop(); break;
        default: {
            const auto& song = songs[below(2)];
            output.setBuffer(song);
            length = song->frames();
            output.start(0);
            break;
        }
        }
        // A pause before the next call leaves the callback room to run right after the change.
        std::this_thread::sleep_for(std::chrono::microseconds(below(2000)));
        const int64_t position = output.position();
        ASSERT_GE(position, 0);
        ASSERT_LE(position, length);
        ASSERT_EQ(output.length(), length);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioOutputClock,
                         testing::Values(AudioOutput::Backend::Device, AudioOutput::Backend::SilentClock),
                         [](const testing::TestParamInfo<AudioOutput::Backend>& info) {
                             return info.param == AudioOutput::Backend::Device ? "Device" : "SilentClock";
                         });

// What the device is handed: the buffer from the play cursor; silence when muted, when not
// playing and past the end. Pulled by hand on the silent clock, where no callback competes.
TEST(AudioOutput, HandsTheDeviceTheMusicFromTheCursor)
{
    AudioOutput output;
    output.open(AudioOutput::Backend::SilentClock);
    auto audio = rampOf(1000);
    output.setBuffer(audio);
    std::vector<int16_t> out(2 * 64, 1);

    output.render(out.data(), 64);
    EXPECT_EQ(out, std::vector<int16_t>(2 * 64, 0)) << "stopped: silence";

    output.start(100);
    output.render(out.data(), 64);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), audio->samples.begin() + 2 * 100));

    output.setMuted(true);
    output.render(out.data(), 64);  // frames 164..227, silenced
    EXPECT_EQ(out, std::vector<int16_t>(2 * 64, 0));
    output.setMuted(false);
    output.render(out.data(), 64);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), audio->samples.begin() + 2 * 228));

    output.seek(980);  // 20 frames left, then silence
    output.render(out.data(), 64);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 40, audio->samples.begin() + 2 * 980));
    EXPECT_TRUE(std::all_of(out.begin() + 40, out.end(), [](int16_t s) { return s == 0; }));
}

// Without a usable driver the output falls back to the silent clock and says so once.
TEST(AudioOutput, FallsBackToTheSilentClockWhenNoDeviceOpens)
{
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);

    testing::internal::CaptureStderr();
    AudioOutput first;
    AudioOutput second;
    EXPECT_FALSE(first.open());
    EXPECT_FALSE(second.open());
    const std::string said = testing::internal::GetCapturedStderr();

    if (previous != nullptr) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }

    EXPECT_FALSE(first.hasDevice());
    // Said once, not once per output.
    const size_t at = said.find("silent clock");
    EXPECT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find("silent clock", at + 1), std::string::npos) << said;

    first.setBuffer(rampOf(44100));
    first.start(0);
    EXPECT_TRUE(eventually([&] { return first.position() > 2205; }));
}

// Without music the transport does nothing.
TEST(AudioOutput, WithoutMusicNothingPlays)
{
    AudioOutput output;
    output.open(AudioOutput::Backend::SilentClock);
    output.start(0);
    output.seek(500);
    EXPECT_FALSE(output.isPlaying());
    EXPECT_FALSE(output.finished());
    EXPECT_EQ(output.position(), 0);
    EXPECT_EQ(output.length(), 0);
}
