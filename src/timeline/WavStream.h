// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes interleaved stereo 16-bit audio to a WAV file block by block, for audio made as it is
// written (the music stretched for an export), so no whole copy of it is held.
#include <cstdint>
#include <string>

struct sf_private_tag;

class WavStream {
public:
    WavStream() = default;
    ~WavStream();  // closes
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    // Empty on success, else why the file could not be made.
    std::string open(const std::string& path, int sampleRate);
    // False once a write has failed; the reason is then close()'s.
    bool write(const int16_t* stereo, int64_t frames);
    // Empty when everything was written and the file closed.
    std::string close();

private:
    sf_private_tag* file_ = nullptr;
    std::string failure_;
};
