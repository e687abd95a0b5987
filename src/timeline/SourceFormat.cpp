// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline/SourceFormat.h"

#include <mpg123.h>
#include <sndfile.h>

#include <memory>
#include <mutex>

namespace {

std::optional<SourceFormat> probeMpeg(const std::string& path)
{
    // The library is set up once per process, before the first handle is made, even when several
    // threads probe at the same time.
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    int err = MPG123_OK;
    // The deleter runs at every return below, but not for a null pointer, so a failed mpg123_new
    // needs no clean-up.
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg123_new(nullptr, &err), [](mpg123_handle* h) {
        mpg123_close(h);
        mpg123_delete(h);
    });
    if (!handle)
        return std::nullopt;
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK)
        return std::nullopt;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0)
        return std::nullopt;
    return SourceFormat{static_cast<int>(rate), channels};
}

}  // namespace

std::optional<SourceFormat> probeSourceFormat(const std::string& path)
{
    // libsndfile wants the structure zeroed before it opens a file for reading.
    SF_INFO info{};
    if (SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info)) {
        sf_close(file);
        // MPEG audio that libsndfile can open is still passed on to libmpg123, as is a header
        // without a usable rate or channel count.
        if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG && info.samplerate > 0 && info.channels > 0)
            return SourceFormat{info.samplerate, info.channels};
    }
    return probeMpeg(path);
}
