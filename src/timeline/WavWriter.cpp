// SPDX-License-Identifier: GPL-3.0-or-later
// The WAV writer, through libsndfile.
#include "timeline/WavWriter.h"

#include <sndfile.h>

std::string writeStereoWav16(const std::string& path, const std::vector<int16_t>& stereo, int sampleRate)
{
    SF_INFO info = {};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return sf_strerror(nullptr);
    // A frame is two samples, so an odd last sample is left out: 7 samples make 3 frames.
    const auto frames = static_cast<sf_count_t>(stereo.size() / 2);
    const sf_count_t written = sf_writef_short(file, stereo.data(), frames);
    // The reason is read while the handle still exists; a failed close is reported only when the
    // write itself succeeded.
    std::string reason = written == frames ? std::string() : std::string(sf_strerror(file));
    if (sf_close(file) != 0 && reason.empty())
        reason = "the file could not be closed";
    return reason;
}
