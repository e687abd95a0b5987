// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline/MusicLength.h"

#include "timeline/DecodeHelpers.h"
#include "timeline/MemoryBudget.h"

#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace decoding;

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

// Sample types libsndfile reads as they lie in the file, with no codec that could stop early.
bool plainPcm(int subtype)
{
    switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        return true;
    default:
        return false;
    }
}

// The length a decode of the file gives, where the header alone proves it; nothing for every
// other file, and for any the decode would refuse or report as cut short, so that the decode
// itself answers (with its message).
std::optional<MusicLength> lengthFromHeader(const std::string& path)
{
    std::error_code ec;
    // A name ending in .mp3 goes to libmpg123 first, which may find frames in any bytes.
    if (namedAsMp3(path) || !std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    SF_INFO info{};
    SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file)
        return std::nullopt;
    const int container = info.format & SF_FORMAT_TYPEMASK;
    if ((container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX) || !plainPcm(info.format & SF_FORMAT_SUBMASK) ||
        info.samplerate != kMusicFrameRate || info.channels <= 0 || info.channels > 1024 || info.frames <= 0 ||
        info.frames > kMaxDecodedFrames)
        return std::nullopt;
    // The room the decode from start to end asks for (the decode in stretches asks for less).
    const double reserved = std::min(static_cast<double>(info.frames) + 64.0, static_cast<double>(kMaxDecodedFrames));
    if (decodedBytes(reserved) > static_cast<double>(availableMemoryBytes()))
        return std::nullopt;
    if (dataChunkCutShort(path))
        return std::nullopt;
    // libsndfile reads PCM frame after frame up to the header's count; that the last frame is
    // there means every one before it is too.
    std::vector<double> last(static_cast<size_t>(info.channels));
    if (sf_seek(file.get(), info.frames - 1, SEEK_SET) != info.frames - 1 ||
        sf_readf_double(file.get(), last.data(), 1) != 1 || sf_error(file.get()) != SF_ERR_NO_ERROR)
        return std::nullopt;
    return MusicLength{info.frames, false};
}

}  // namespace

std::optional<MusicLength> measureAudioFile(const std::string& path, std::string* error, const DecodeOptions& options)
{
    try {
        if (std::optional<MusicLength> known = lengthFromHeader(path))
            return known;
    } catch (...) {
        // Whatever kept the header from answering, the decode answers instead.
    }
    const std::optional<DecodedAudio> audio = decodeAudioFile(path, error, options);
    if (!audio)
        return std::nullopt;
    return MusicLength{audio->frames(), audio->endsEarly};
}
