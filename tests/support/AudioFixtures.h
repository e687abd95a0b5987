// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Audio fixtures for tests: sound files of known content written with libsndfile into a temporary
// folder, MP3s made with the `lame` command, and small helpers to look at decoded buffers.

#include <cstdint>
#include <string>
#include <vector>

struct DecodedAudio;

namespace audiofixtures {

// A fresh temporary folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Writes interleaved samples to a sound file of the given libsndfile format (SF_FORMAT_WAV |
// SF_FORMAT_PCM_16, ...). libsndfile converts them to the file's sample type: 16-bit values are
// scaled to 8 or 24 bits by dropping low bits, 32-bit values likewise, floats in -1..1 to the
// integer range (float files store them as they are). Returns false when the file could not be
// written.
bool writeSound(const std::string& path, int format, int rate, int channels, const std::vector<int16_t>& samples);
bool writeSound(const std::string& path, int format, int rate, int channels, const std::vector<int32_t>& samples);
bool writeSound(const std::string& path, int format, int rate, int channels, const std::vector<float>& samples);

// `samples` samples of noise from -8000 to 8000, the same for the same seed. Noise compresses
// badly, so every format spreads it evenly over the file (a tone would fit in an Ogg file's
// first few pages).
std::vector<int16_t> noise(int64_t samples, uint32_t seed);

// `frames` frames of silence in `channels` channels with one sample of `value` in every channel at
// frame `at`.
std::vector<int16_t> clickTrack(int64_t frames, int channels, int64_t at, int16_t value);

// Writes arbitrary bytes (damaged files and the like).
bool writeBytes(const std::string& path, const std::string& bytes);
std::string readBytes(const std::string& path);

// True when an executable of that name is on PATH.
bool commandAvailable(const std::string& name);

// Runs a program with arguments (no shell), output discarded; returns its exit status or -1.
int runQuiet(const std::vector<std::string>& argv);

// The frame whose left sample has the largest magnitude (the first such frame); -1 when empty.
int64_t loudestFrame(const DecodedAudio& audio);

}  // namespace audiofixtures
