// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pieces of the decoder that the whole-file decode and the decode in parallel chunks share, so
// that both turn the same file into the same samples. Private to the timeline library.
#include <mpg123.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace decoding {

// Normalised floats to 16-bit samples: scaled by 32768, NaN made 0, clipped, rounded to nearest.
int16_t floatToInt16(float value);
void floatsToInt16(const float* in, size_t count, int16_t* out);

// True when a RIFF WAV file's data chunk says it holds more bytes than the file has after it.
bool dataChunkCutShort(const std::string& path);

// True when the name ends in ".mp3" (any case): such files go to libmpg123 first.
bool namedAsMp3(const std::string& path);

// The memory a decoded buffer of `frames` frames takes with the waveform tables built from it
// (about a seventh more): what a decode asks to be free before it allocates.
inline double decodedBytes(double frames) { return frames * (4.0 * (1.0 + 1.0 / 7.0)); }

struct Mpg123Closer {
    void operator()(mpg123_handle* handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Mpg123Ptr = std::unique_ptr<mpg123_handle, Mpg123Closer>;

enum class FirstFrameTag { None, Info, Xing };

struct FirstFrame {
    FirstFrameTag tag = FirstFrameTag::None;
    int64_t frames = 0;  // the MPEG frames the tag says the file holds; 0 when it does not say
};

// LAME's / Xing's tag in an MPEG frame, if it has one.
FirstFrame tagOfFrame(unsigned long header, const unsigned char* body, size_t bodyBytes);
// True when the bytes from `offset` to the end of the file are a cut-off MPEG frame.
bool startsCutOffFrame(const std::string& path, int64_t offset);

void initMpg123Once();
// The games' decoding: no gapless trimming, the tag frame left to us, 16-bit output at any rate.
void configureMpg123(mpg123_handle* handle);

}  // namespace decoding
