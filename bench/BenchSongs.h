// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the benchmarks share: the offscreen GUI application the renderer needs, and 16-bit
// 44100 Hz WAV songs written once into the temporary folder and reused by later runs.
#include <cstdint>
#include <functional>
#include <string>

class QGuiApplication;

QGuiApplication& benchGuiApplication();

// Fills count frames (their samples interleaved) starting at frame start.
using SampleFill = std::function<void(uint32_t start, int16_t* out, uint32_t count)>;

// The path of temp/<name>.wav holding frames frames of `channels` channels from fill; an
// existing file of the right size is taken as it is.
std::string cachedWav(const std::string& name, uint32_t frames, uint16_t channels, const SampleFill& fill);
inline std::string cachedMonoWav(const std::string& name, uint32_t frames, const SampleFill& fill)
{
    return cachedWav(name, frames, 1, fill);
}
