// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sample rate and channel count a music file holds before decoding brings it to 44100 Hz
// stereo, for reports about the file.
#include <optional>
#include <string>

struct SourceFormat {
    int rate = 0;
    int channels = 0;
};

// Reads only the file's header (the first frame for MPEG audio); nothing when neither
// libsndfile nor libmpg123 recognises it.
std::optional<SourceFormat> probeSourceFormat(const std::string& path);
