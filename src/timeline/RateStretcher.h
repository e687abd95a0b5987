// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The music played slower or faster with its pitch kept (Rubber Band's real-time stretcher). The
// stretched stream starts at a song frame and plays `rate` song frames per output frame, so output
// frame k of the stream carries song frame origin + k * rate: the stretcher's own delay is padded
// in and dropped at each start, which keeps the sound where the clock says it is.
#include <cstdint>
#include <memory>
#include <vector>

namespace RubberBand {
class RubberBandStretcher;
}
struct DecodedAudio;

// The rates the editor plays at: 0.25x to 1.5x.
constexpr double MinPlaybackRate = 0.25;
constexpr double MaxPlaybackRate = 1.5;

// The output frame of a stretched stream from `origin` at which `songFrame` sounds (rounded).
int64_t streamFrameOf(int64_t songFrame, int64_t origin, double rate);
// The song frame that output frame `streamFrame` of the stream carries (rounded down).
int64_t songFrameOf(int64_t streamFrame, int64_t origin, double rate);
// Output frames of the stream from `origin` up to the song's `end`.
int64_t streamFramesTo(int64_t end, int64_t origin, double rate);

class RateStretcher {
public:
    // `rate` is clamped to MinPlaybackRate..MaxPlaybackRate.
    explicit RateStretcher(double rate);
    ~RateStretcher();
    RateStretcher(const RateStretcher&) = delete;
    RateStretcher& operator=(const RateStretcher&) = delete;

    double rate() const { return rate_; }
    // Begins a new stream whose output frame 0 is song frame `from`.
    void restart(int64_t from);
    // The next `frames` interleaved stereo frames of the stream. Song frames past the music's end
    // are silence, so the stream can be drained to its last frame; so are those from `readable`
    // on (music still decoding), when it is not negative.
    void render(const DecodedAudio& music, int16_t* out, int frames, int64_t readable = -1);

private:
    void feed(const DecodedAudio* music, int64_t frames, int64_t readable);

    double rate_;
    std::unique_ptr<RubberBand::RubberBandStretcher> stretcher_;
    int64_t input_ = 0;     // the next song frame fed in
    int64_t discard_ = 0;   // output frames of the stretcher's delay still to drop
    std::vector<float> left_, right_;
};
