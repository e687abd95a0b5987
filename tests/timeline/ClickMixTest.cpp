// SPDX-License-Identifier: GPL-3.0-or-later
// The assist tick and the metronome in the stream handed to the device: each click's first
// sample at its own frame of the music, whatever the buffer size and where playback started.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "timeline/AudioOutput.h"
#include "timeline/DeviceStream.h"

// Builds the expected left channel by summing click samples into silence, then compares it with
// what the silent clock's output renders on demand, so no device timing affects the result.
TEST(ClickMix, EachClickStartsOnItsFrameInTheDeviceStream)
{
    // Two clicks share frame 5000, so their samples must add up; the one at 44099 has room for its
    // first sample only.
    const std::vector<Click> list = {{100, ClickSound::Measure}, {5000, ClickSound::Tick}, {5000, ClickSound::Beat},
                                     {22050, ClickSound::Beat}, {44099, ClickSound::Tick}};
    struct Case {
        int bufferFrames;
        int64_t startFrame;
        bool muted;
    };
    // The muted case expects the same clicks as the others: muting silences the music, not them.
    for (const Case c : {Case{512, 0, false}, Case{441, 0, false}, Case{1, 4990, false}, Case{1024, 20000, true}}) {
        AudioOutput output;
        output.open(AudioOutput::Backend::SilentClock);
        output.setBuffer(silence(44100));
        output.setClicks(std::make_shared<const std::vector<Click>>(list));
        output.setMuted(c.muted);
        output.start(c.startFrame);
        const std::vector<int16_t> left = pulled(output, 44100 - c.startFrame, c.bufferFrames);

        std::vector<int16_t> expected(44100, 0);
        for (const Click& click : list) {
            const std::vector<int16_t>& sound = clicks::samplesOf(click.sound);
            for (size_t i = 0; i < sound.size() && click.start + static_cast<int64_t>(i) < 44100; ++i) {
                int16_t& sample = expected[static_cast<size_t>(click.start) + i];
                // The sum is an int, so 30000 + 10000 is held at 32767 instead of wrapping.
                sample = static_cast<int16_t>(std::clamp(sample + sound[i], -32768, 32767));
            }
        }
        // Cutting after mixing keeps the tail of any click still sounding at the start frame.
        expected.erase(expected.begin(), expected.begin() + c.startFrame);
        EXPECT_EQ(left, expected) << "buffers of " << c.bufferFrames << " from " << c.startFrame;
    }
}

TEST(ClickMix, NoClicksLeaveTheMusicAsItIs)
{
    AudioOutput output;
    output.open(AudioOutput::Backend::SilentClock);
    output.setBuffer(silence(4410));
    // The list is empty, not null.
    output.setClicks(std::make_shared<const std::vector<Click>>());
    output.start(0);
    EXPECT_EQ(pulled(output, 4410, 256), std::vector<int16_t>(4410, 0));
}
