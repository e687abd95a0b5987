// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoding one music file on several threads at once: the file is cut into stretches, and each
// thread decodes one stretch after another straight into that stretch's part of the buffer. Only files the whole-file decode reads
// cleanly from start to end are taken (the length known, nothing damaged or cut short, 44100 Hz,
// one format throughout); the samples are then those of the whole-file decode, bit for bit.
// Files at another rate are decoded in the same stretches and handed in the file's order to one
// resampler (an InOrderSink) running beside the decode, in the pieces the decode from start to
// end feeds it, so that the resampled samples are the same too.
// Everything else is declined and decoded from start to end as before. Private to the timeline.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct DecodedAudio;
struct DecodeProgress;
class GrowingMusic;

namespace decoding {

enum class ParallelOutcome { Decoded, Declined, Cancelled };

// Where the samples of a file at another rate than 44100 go, on the calling thread, in order.
// Any false declines the decode in stretches.
class InOrderSink {
public:
    virtual ~InOrderSink() = default;
    virtual bool start(double sourceRate, int64_t sourceFrames) = 0;
    virtual bool floats(const float* stereo, size_t frames) = 0;
    virtual bool shorts(const int16_t* stereo, size_t frames) = 0;
    virtual bool finish(DecodedAudio* result) = 0;
};

// The resampler the whole-file decode uses, as such a sink.
std::unique_ptr<InOrderSink> makeResamplingSink();

// Both decode into *result. At 44100 Hz, with `growing`, the buffer is handed over there once
// sized, and the frames from its start counted as each stretch is written; a decline or cancel
// leaves it as far as it got (the whole-file decode then writes a buffer of its own).

// WAV, Ogg, FLAC and the rest through libsndfile: each thread seeks to its stretch.
// Without a sink, files at another rate are declined.
ParallelOutcome decodeSndfileInParallel(const std::string& path, int threads, DecodeProgress* progress,
                                        const std::shared_ptr<DecodedAudio>& result, InOrderSink* otherRate = nullptr,
                                        GrowingMusic* growing = nullptr);

// MPEG audio through libmpg123 with the games' timing. One pass over the frame headers finds
// where every frame starts; each thread then decodes its frames from a few frames before the
// first, after a lead-in frame that carries the bit reservoir (timeline/Mp3LeadIn.h), and drops
// what it decoded before its stretch.
ParallelOutcome decodeMp3InParallel(const std::string& path, int threads, DecodeProgress* progress,
                                    const std::shared_ptr<DecodedAudio>& result, InOrderSink* otherRate = nullptr,
                                    GrowingMusic* growing = nullptr);

}  // namespace decoding
