// SPDX-License-Identifier: GPL-3.0-or-later
// The block-by-block WAV writer, through libsndfile.
#include "timeline/WavStream.h"

#include <sndfile.h>

WavStream::~WavStream() { close(); }

std::string WavStream::open(const std::string& path, int sampleRate)
{
    // A file still open is finished first; its failure, if any, is forgotten with the next line.
    close();
    failure_.clear();
    SF_INFO info = {};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    // There is no handle after a failed open, so the reason is asked for with null.
    return file_ ? std::string() : std::string(sf_strerror(nullptr));
}

bool WavStream::write(const int16_t* stereo, int64_t frames)
{
    if (!file_)
        return false;
    // After one failure nothing more is written, which keeps the first reason.
    if (!failure_.empty())
        return false;
    if (sf_writef_short(file_, stereo, frames) != frames)
        failure_ = sf_strerror(file_);
    return failure_.empty();
}

std::string WavStream::close()
{
    if (file_) {
        if (sf_close(file_) != 0 && failure_.empty())
            failure_ = "the file could not be closed";
        // Makes a second close, such as the destructor's, do nothing but return the same result.
        file_ = nullptr;
    }
    return failure_;
}
