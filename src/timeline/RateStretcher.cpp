// SPDX-License-Identifier: GPL-3.0-or-later
// The stretched stream: song frames in, output frames out, the stretcher's delay removed.
#include "timeline/RateStretcher.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "timeline/AudioDecoder.h"

namespace {

// Frames handed to the stretcher at a time; its buffers are sized for this once.
constexpr int64_t MaxBlock = 4096;

} // namespace

int64_t streamFrameOf(int64_t songFrame, int64_t origin, double rate)
{
    return std::llround(static_cast<double>(songFrame - origin) / rate);
}

int64_t songFrameOf(int64_t streamFrame, int64_t origin, double rate)
{
    return origin + static_cast<int64_t>(std::floor(static_cast<double>(streamFrame) * rate));
}

int64_t streamFramesTo(int64_t end, int64_t origin, double rate)
{
    if (end <= origin)
        return 0;
    return static_cast<int64_t>(std::ceil(static_cast<double>(end - origin) / rate));
}

RateStretcher::RateStretcher(double rate)
    : rate_(std::clamp(rate, MinPlaybackRate, MaxPlaybackRate))
    , left_(MaxBlock)
    , right_(MaxBlock)
{
    using RB = RubberBand::RubberBandStretcher;
    // One thread, so the audio callback's work is its own and the output is the same every run;
    // channels together, so the stereo image stays where it was.
    const RB::Options options = RB::OptionProcessRealTime | RB::OptionThreadingNever | RB::OptionEngineFaster
        | RB::OptionChannelsTogether;
    stretcher_ = std::make_unique<RB>(static_cast<size_t>(SampleRate), 2, options, 1.0 / rate_, 1.0);
    stretcher_->setMaxProcessSize(static_cast<size_t>(MaxBlock));
    restart(0);
}

RateStretcher::~RateStretcher() = default;

void RateStretcher::restart(int64_t from)
{
    stretcher_->reset();
    input_ = from;
    // Silence ahead of the music fills the stretcher's window, and the output it causes is
    // dropped: the stream's first frame is then the song's frame `from`.
    feed(nullptr, static_cast<int64_t>(stretcher_->getPreferredStartPad()), 0);
    discard_ = static_cast<int64_t>(stretcher_->getStartDelay());
}

void RateStretcher::feed(const DecodedAudio* music, int64_t frames, int64_t readable)
{
    while (frames > 0) {
        const int64_t block = std::min(frames, MaxBlock);
        for (int64_t i = 0; i < block; ++i) {
            const int64_t frame = input_ + i;
            const bool inside = music && frame >= 0 && frame < readable;
            left_[static_cast<size_t>(i)] = inside ? music->left(frame) / 32768.0f : 0.0f;
            right_[static_cast<size_t>(i)] = inside ? music->right(frame) / 32768.0f : 0.0f;
        }
        if (music)
            input_ += block;
        const float* channels[2] = {left_.data(), right_.data()};
        stretcher_->process(channels, static_cast<size_t>(block), false);
        frames -= block;
    }
}

void RateStretcher::render(const DecodedAudio& music, int16_t* out, int frames, int64_t readable)
{
    readable = readable < 0 ? music.frames() : std::min(readable, music.frames());
    int produced = 0;
    // Bounded, whatever the stretcher answers: what it cannot give becomes silence.
    for (int round = 0; produced < frames && round < 10000; ++round) {
        const int available = stretcher_->available();
        if (available > 0) {
            const int64_t wanted = discard_ > 0 ? discard_ : frames - produced;
            const auto count = static_cast<size_t>(std::min<int64_t>({available, wanted, MaxBlock}));
            float* channels[2] = {left_.data(), right_.data()};
            const size_t got = stretcher_->retrieve(channels, count);
            if (discard_ > 0) {
                discard_ -= static_cast<int64_t>(got);
                continue;
            }
            for (size_t i = 0; i < got; ++i) {
                int16_t* frame = out + (produced + static_cast<int>(i)) * 2;
                frame[0] = static_cast<int16_t>(std::clamp(std::lround(left_[i] * 32768.0f), -32768L, 32767L));
                frame[1] = static_cast<int16_t>(std::clamp(std::lround(right_[i] * 32768.0f), -32768L, 32767L));
            }
            produced += static_cast<int>(got);
            continue;
        }
        feed(&music, std::max<int64_t>(static_cast<int64_t>(stretcher_->getSamplesRequired()), 256), readable);
    }
    if (produced < frames)
        std::memset(out + produced * 2, 0, static_cast<size_t>(frames - produced) * 2 * sizeof(int16_t));
}
