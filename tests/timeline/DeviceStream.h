// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the output hands the device, for tests that listen to the stream itself.
#include <cstdint>
#include <memory>
#include <vector>

#include "timeline/AudioOutput.h"

// Silent stereo music of `frames` frames, to be filled in or played as it is.
inline std::shared_ptr<DecodedAudio> silence(int64_t frames)
{
    auto audio = std::make_shared<DecodedAudio>();
    audio->samples.assign(static_cast<size_t>(frames) * 2, 0);
    return audio;
}

// The left channel of what the device is handed, pulled in buffers of `bufferFrames`.
inline std::vector<int16_t> pulled(AudioOutput& output, int64_t frames, int bufferFrames)
{
    std::vector<int16_t> left;
    std::vector<int16_t> buffer(static_cast<size_t>(bufferFrames) * 2);
    while (static_cast<int64_t>(left.size()) < frames) {
        output.render(buffer.data(), bufferFrames);
        for (int i = 0; i < bufferFrames; ++i)
            left.push_back(buffer[static_cast<size_t>(i) * 2]);
    }
    left.resize(static_cast<size_t>(frames));
    return left;
}
