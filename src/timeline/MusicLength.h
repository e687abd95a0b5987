// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long a music file plays once decoded, for reports that print its length and none of its
// samples (--info). The answer, and every failure and its message, are those of decodeAudioFile.
#include <cstdint>
#include <optional>
#include <string>

#include "timeline/AudioDecoder.h"

struct MusicLength {
    int64_t frames = 0;  // at 44100 Hz, as DecodedAudio::frames()
    bool endsEarly = false;
};

// A PCM WAV at 44100 Hz whose data is all in the file is measured from its header: a decode
// reads exactly the frames the header gives, and the buffer it would need is never allocated.
// Any other file is decoded (with `options`) and its samples dropped.
std::optional<MusicLength> measureAudioFile(const std::string& path, std::string* error, const DecodeOptions& options);
