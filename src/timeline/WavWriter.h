// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes interleaved stereo 16-bit audio as a WAV file.
#include <cstdint>
#include <string>
#include <vector>

// Empty on success, else the reason the file could not be written.
std::string writeStereoWav16(const std::string& path, const std::vector<int16_t>& stereo, int sampleRate);
