// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoding one music file on several threads at once: the file is cut into stretches, and each
// thread decodes one stretch after another straight into that stretch's part of the buffer. Only files the whole-file decode reads
// cleanly from start to end are taken (the length known, nothing damaged or cut short, 44100 Hz,
// one format throughout); the samples are then those of the whole-file decode, bit for bit.
// Everything else is declined and decoded from start to end as before. Private to the timeline.
#include <string>

struct DecodedAudio;
struct DecodeProgress;

namespace decoding {

enum class ParallelOutcome { Decoded, Declined, Cancelled };

// WAV, Ogg, FLAC and the rest through libsndfile: each thread seeks to its stretch.
ParallelOutcome decodeSndfileInParallel(const std::string& path, int threads, DecodeProgress* progress,
                                        DecodedAudio* result);

// MPEG audio through libmpg123 with the games' timing. One pass over the frame headers finds
// where every frame starts; each thread then decodes its frames from a few frames before the
// first (the bit reservoir and the filter banks reach back that far) and drops what it decoded
// before its stretch.
ParallelOutcome decodeMp3InParallel(const std::string& path, int threads, DecodeProgress* progress,
                                    DecodedAudio* result);

}  // namespace decoding
