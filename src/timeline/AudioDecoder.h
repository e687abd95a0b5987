// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whole-file music decoding: every supported file becomes one in-memory buffer of interleaved
// signed 16-bit stereo frames at 44100 frames per second. The same buffer feeds playback
// (AudioOutput) and the waveform peak tables (PeakTables), so the file is decoded only once.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Types.h"

// Frames per second of every decoded buffer; all positions in the editor count these frames.
inline constexpr int kMusicFrameRate = SampleRate;

// The largest buffer decodeAudioFile accepts: as many frames as a signed 32-bit position can
// count (about 13.5 hours), since every position in the editor is one.
inline constexpr int64_t kMaxDecodedFrames = 2147483647;

struct DecodedAudio {
    std::vector<int16_t> samples;  // interleaved: left, right, left, right, ...
    // The file ended before its own header or stream said it would (cut short, damaged at the
    // end): the samples are what could be decoded up to there.
    bool endsEarly = false;

    int64_t frames() const { return static_cast<int64_t>(samples.size() / 2); }
    int16_t left(int64_t frame) const { return samples[static_cast<size_t>(frame) * 2]; }
    int16_t right(int64_t frame) const { return samples[static_cast<size_t>(frame) * 2 + 1]; }
};

// What a decode running on another thread is told and tells back: a load in the background
// reads the progress and may cancel it, so every field is atomic.
struct DecodeProgress {
    std::atomic<bool> cancelled{false};
    // Source frames decoded so far, and how many the file says it holds (0 while not known).
    std::atomic<int64_t> framesDone{0};
    std::atomic<int64_t> framesExpected{0};

    // 0..1 of the decode done; 0 while the length is not known.
    double fraction() const;
};

class GrowingMusic;

struct DecodeOptions {
    // Threads decoding chunks of the file at once. 1 decodes it from start to end on the calling
    // thread; more give the same samples, bit for bit, sooner.
    int threads = 1;
    // Optional; the decode fails with "cancelled" soon after `cancelled` is set.
    DecodeProgress* progress = nullptr;
    // Optional; a decode in stretches hands its buffer over here while it fills
    // (timeline/GrowingMusic.h). Closed when the decode returns, whatever it gives.
    GrowingMusic* growing = nullptr;
};

// The threads a load in the editor decodes with: the cores there are, at most four.
int defaultDecodeThreads();

// Decodes the whole file at `path`.
//
// Ogg Vorbis, WAV, FLAC, Opus and whatever else libsndfile reads go through libsndfile; files whose
// name ends in ".mp3" (any case), MPEG streams libsndfile recognises, and files libsndfile cannot
// open but libmpg123 can go through libmpg123 with the dance games' timing: no gapless trimming,
// and a first frame tagged "Info" (LAME's CBR tag) counts as one frame of silence while a first
// frame tagged "Xing" (LAME's VBR tag) is dropped. A ".mp3" file that is not MPEG audio (an Ogg
// or WAV renamed) is read by libsndfile after all.
//
// Mono is doubled, files with more than two channels keep the first two, other sample rates are
// resampled to 44100 once, and 8-, 24-, 32-bit and floating-point data are converted to 16-bit
// with clipping.
//
// On failure returns nullopt and, when `error` is not null, stores a message naming the file.
// An empty (zero-frame) file is a failure too: there is no music in it.
std::optional<DecodedAudio> decodeAudioFile(const std::string& path, std::string* error = nullptr);
std::optional<DecodedAudio> decodeAudioFile(const std::string& path, std::string* error, const DecodeOptions& options);
// The same decode into a shared buffer: when a decode in stretches succeeds, the very buffer it
// handed over to options.growing; otherwise one of its own. Null on failure.
std::shared_ptr<const DecodedAudio> decodeAudioShared(const std::string& path, std::string* error,
                                                      const DecodeOptions& options);
