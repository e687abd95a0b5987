// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioDecoder.h"

#include "timeline/DecodeHelpers.h"
#include "timeline/GrowingMusic.h"
#include "timeline/MemoryBudget.h"
#include "timeline/ParallelDecode.h"

#include <mpg123.h>
#include <sched.h>
#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using namespace decoding;

// Every position is a signed 32-bit frame count; longer music cannot be edited.
constexpr const char* kTooLong = "the music is longer than the editor can count (about 13.5 hours)";
constexpr const char* kCancelled = "cancelled";


// Source rates outside this range are refused rather than resampled: nothing real uses them, and
// an absurd ratio would make the resampler's buffers explode.
constexpr double kMinSourceRate = 1000.0;
constexpr double kMaxSourceRate = 1'000'000.0;

constexpr size_t kChunkFrames = 8192;

}  // namespace

namespace decoding {
int16_t floatToInt16(float value)
{
    const float scaled = value * 32768.0f;
    if (std::isnan(scaled)) {
        return 0;
    }
    if (scaled >= 32767.0f) {
        return 32767;
    }
    if (scaled <= -32768.0f) {
        return -32768;
    }
    return static_cast<int16_t>(std::lrint(scaled));
}

// floatToInt16 over a whole block. The vector path computes exactly the same values: NaN is made
// 0, the value is clipped to the 16-bit range and converted with the default rounding to nearest
// (ties to even), as lrint does.
void floatsToInt16(const float* in, size_t count, int16_t* out)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(32768.0f);
    const __m128 highest = _mm_set1_ps(32767.0f);
    const __m128 lowest = _mm_set1_ps(-32768.0f);
    auto convert = [&](const float* from) {
        __m128 v = _mm_mul_ps(_mm_loadu_ps(from), scale);
        v = _mm_and_ps(v, _mm_cmpord_ps(v, v));
        return _mm_cvtps_epi32(_mm_max_ps(_mm_min_ps(v, highest), lowest));
    };
    for (; i + 8 <= count; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(convert(in + i), convert(in + i + 4)));
    }
#endif
    for (; i < count; ++i) {
        out[i] = floatToInt16(in[i]);
    }
}

bool namedAsMp3(const std::string& path)
{
    if (path.size() < 4) {
        return false;
    }
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".mp3";
}

}  // namespace decoding

namespace {

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

// True when the file starts with the signature of a container libsndfile reads (WAV, AIFF, Ogg,
// FLAC, CAF, WavPack, AU). Only such files named .mp3 are handed to libsndfile, whose MPEG probe
// would otherwise chatter on stderr about damaged MP3s.
bool startsLikeSndfileContainer(const std::string& path)
{
    char magic[4] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    const size_t got = std::fread(magic, 1, sizeof magic, file);
    std::fclose(file);
    if (got != sizeof magic) {
        return false;
    }
    for (const char* known : {"RIFF", "RIFX", "RF64", "FORM", "OggS", "fLaC", "caff", "wvpk", ".snd"}) {
        if (std::memcmp(magic, known, 4) == 0) {
            return true;
        }
    }
    return false;
}

// Collects stereo frames at the source rate and turns them into the 44100 Hz 16-bit buffer,
// resampling on the way when the source rate differs.
class FrameSink {
public:
    FrameSink() = default;
    FrameSink(const FrameSink&) = delete;
    FrameSink& operator=(const FrameSink&) = delete;
    ~FrameSink()
    {
        if (resampler_ != nullptr) {
            soxr_delete(resampler_);
        }
    }

    // Returns false (with a reason) when the rate cannot be used.
    bool begin(double sourceRate, std::string* why)
    {
        if (!(sourceRate >= kMinSourceRate && sourceRate <= kMaxSourceRate)) {
            *why = "unsupported sample rate " + std::to_string(static_cast<long long>(sourceRate));
            return false;
        }
        if (sourceRate == kMusicFrameRate) {
            return true;
        }
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        soxr_error_t err = nullptr;
        resampler_ = soxr_create(sourceRate, kMusicFrameRate, 2, &err, &io, &quality, nullptr);
        if (resampler_ == nullptr || err != nullptr) {
            *why = std::string("cannot set up resampling: ") + (err != nullptr ? err : "unknown error");
            return false;
        }
        ratio_ = kMusicFrameRate / sourceRate;
        return true;
    }

    // Appends `frames` stereo frames of normalised float samples (interleaved L R).
    bool pushFloat(const float* stereo, size_t frames)
    {
        if (resampler_ == nullptr) {
            if (!makeRoom(frames)) {
                return false;
            }
            floatsToInt16(stereo, frames * 2, grow(frames));
            return true;
        }
        return resample(stereo, frames);
    }

    // Appends `frames` stereo frames of 16-bit samples (interleaved L R).
    bool pushInt16(const int16_t* stereo, size_t frames)
    {
        if (resampler_ == nullptr) {
            if (!makeRoom(frames)) {
                return false;
            }
            out_.samples.insert(out_.samples.end(), stereo, stereo + frames * 2);
            return true;
        }
        floats_.resize(frames * 2);
        for (size_t i = 0; i < frames * 2; ++i) {
            floats_[i] = static_cast<float>(stereo[i]) * (1.0f / 32768.0f);
        }
        return resample(floats_.data(), frames);
    }

    bool pushSilence(size_t frames)
    {
        zeros_.assign(frames * 2, 0);
        return pushInt16(zeros_.data(), frames);
    }

    // Drains the resampler. Returns false when the result became too long.
    bool finish() { return resampler_ == nullptr || resample(nullptr, 0); }

    // Reserves room for about `sourceFrames` frames of input at once, so that the buffer is never
    // copied while it grows (a copy would hold the music twice). Music that would not fit in the
    // memory still free is refused here, before anything is allocated.
    bool reserveFor(int64_t sourceFrames)
    {
        const double expected = std::min(static_cast<double>(sourceFrames) * ratio_ + 64.0,
                                          static_cast<double>(kMaxDecodedFrames));
        if (!(expected > 0.0)) {
            return true;
        }
        const size_t frames = static_cast<size_t>(expected);
        if (!fitsInMemory(frames)) {
            return false;
        }
        out_.samples.reserve(frames * 2);
        return true;
    }

    bool tooLong() const { return tooLong_; }
    bool tooBig() const { return tooBig_; }
    // Why music was refused as too big for the memory.
    std::string tooBigReason() const
    {
        auto gigabytes = [](double bytes) {
            char text[32];
            std::snprintf(text, sizeof text, "%.1f GB", bytes / (1024.0 * 1024.0 * 1024.0));
            return std::string(text);
        };
        return "the music needs about " + gigabytes(neededBytes_) + " of memory once decoded, more than is free (" +
               gigabytes(freeBytes_) + ")";
    }
    // Why decoding stopped early.
    std::string failure() const
    {
        return tooLong_ ? std::string(kTooLong) : tooBig_ ? tooBigReason() : std::string("resampling failed");
    }
    DecodedAudio take()
    {
        // A length hint far above what came out (a damaged file, a wrong guess) is given back.
        if (out_.samples.capacity() - out_.samples.size() > out_.samples.size() / 4) {
            out_.samples.shrink_to_fit();
        }
        return std::move(out_);
    }

private:
    // Appends room for `frames` frames and returns where they go.
    int16_t* grow(size_t frames)
    {
        const size_t at = out_.samples.size();
        out_.samples.resize(at + frames * 2);
        return out_.samples.data() + at;
    }

    bool makeRoom(size_t frames)
    {
        if (out_.frames() + static_cast<int64_t>(frames) > kMaxDecodedFrames) {
            tooLong_ = true;
            return false;
        }
        const size_t needed = (out_.samples.size() + frames * 2);
        if (needed <= out_.samples.capacity()) {
            return true;
        }
        // Grows by half (not double) where the length was not known: while it moves, the old
        // buffer and the new one are both held.
        const size_t grown = std::max(needed, out_.samples.capacity() + out_.samples.capacity() / 2);
        if (!fitsInMemory(grown / 2)) {
            return false;
        }
        out_.samples.reserve(grown);
        return true;
    }

    // True when a buffer of `frames` frames, with the waveform tables built from it (about a
    // seventh more), fits in the memory still free.
    bool fitsInMemory(size_t frames)
    {
        const double needed = decodedBytes(static_cast<double>(frames));
        const double free = static_cast<double>(availableMemoryBytes());
        if (needed <= free) {
            return true;
        }
        tooBig_ = true;
        neededBytes_ = needed;
        freeBytes_ = free;
        return false;
    }

    // Feeds input through soxr until it is all consumed; a null input flushes the filter.
    bool resample(const float* in, size_t frames)
    {
        const size_t outCapacity =
            static_cast<size_t>(static_cast<double>(std::max<size_t>(frames, kChunkFrames)) * ratio_) + 64;
        resampled_.resize(outCapacity * 2);
        size_t consumed = 0;
        for (;;) {
            size_t inDone = 0;
            size_t outDone = 0;
            const float* inPtr = in != nullptr ? in + consumed * 2 : nullptr;
            const size_t inLen = in != nullptr ? frames - consumed : 0;
            if (soxr_process(resampler_, inPtr, inLen, &inDone, resampled_.data(), outCapacity, &outDone) !=
                nullptr) {
                return false;
            }
            consumed += inDone;
            if (!makeRoom(outDone)) {
                return false;
            }
            floatsToInt16(resampled_.data(), outDone * 2, grow(outDone));
            if (in != nullptr ? consumed >= frames && outDone < outCapacity : outDone == 0) {
                return true;
            }
            if (in != nullptr && inDone == 0 && outDone == 0) {
                return false;  // the resampler makes no progress; never spin
            }
        }
    }

    DecodedAudio out_;
    soxr_t resampler_ = nullptr;
    double ratio_ = 1.0;
    bool tooLong_ = false;
    bool tooBig_ = false;
    double neededBytes_ = 0.0;
    double freeBytes_ = 0.0;
    std::vector<float> floats_;
    std::vector<float> resampled_;
    std::vector<int16_t> zeros_;
};

// The resampler of the whole-file decode, fed by a decode in stretches in the file's order.
class ResamplingSink final : public InOrderSink {
public:
    bool start(double sourceRate, int64_t sourceFrames) override
    {
        std::string why;
        return sink_.begin(sourceRate, &why) && sink_.reserveFor(sourceFrames);
    }
    bool floats(const float* stereo, size_t frames) override { return sink_.pushFloat(stereo, frames); }
    bool shorts(const int16_t* stereo, size_t frames) override { return sink_.pushInt16(stereo, frames); }
    bool finish(DecodedAudio* result) override
    {
        if (!sink_.finish())
            return false;
        *result = sink_.take();
        return true;
    }

private:
    FrameSink sink_;
};

// ---------------------------------------------------------------------------------------------
// libsndfile

}  // namespace

namespace decoding {
// True when a RIFF WAV file's data chunk says it holds more bytes than the file has after it:
// libsndfile then reads what there is without saying that the rest is missing.
bool dataChunkCutShort(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    auto word = [](const unsigned char* b) {
        return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
    };
    unsigned char head[12] = {};
    bool cut = false;
    if (std::fread(head, 1, sizeof head, file) == sizeof head && std::memcmp(head, "RIFF", 4) == 0 &&
        std::memcmp(head + 8, "WAVE", 4) == 0 && std::fseek(file, 0, SEEK_END) == 0) {
        const long fileSize = std::ftell(file);
        long at = 12;
        // Chunks up to "data"; a header of more than a few dozen chunks is not a real WAV.
        for (int chunk = 0; chunk < 64 && at + 8 <= fileSize; ++chunk) {
            unsigned char chunkHead[8] = {};
            if (std::fseek(file, at, SEEK_SET) != 0 || std::fread(chunkHead, 1, 8, file) != 8) {
                break;
            }
            const uint32_t size = word(chunkHead + 4);
            if (std::memcmp(chunkHead, "data", 4) == 0) {
                // 0 and 0xFFFFFFFF are what streaming writers leave when they do not know the size.
                cut = size != 0 && size != 0xFFFFFFFFu && static_cast<long>(size) > fileSize - (at + 8);
                break;
            }
            at += 8 + static_cast<long>(size) + (size & 1u);
        }
    }
    std::fclose(file);
    return cut;
}

}  // namespace decoding

namespace {

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

enum class Outcome { Decoded, Failed, NotForSndfile };

Outcome decodeWithSndfile(const std::string& path, DecodedAudio* result, std::string* why, DecodeProgress* progress)
{
    SF_INFO info{};
    SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        *why = sf_strerror(nullptr);
        return Outcome::NotForSndfile;
    }
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
        return Outcome::NotForSndfile;  // MPEG audio needs the games' timing: decoded by mpg123
    }
    if (info.channels <= 0 || info.channels > 1024) {
        *why = "unsupported channel count " + std::to_string(info.channels);
        return Outcome::Failed;
    }
    // A stream cut short (an Ogg that stopped downloading) has no known length: libsndfile says
    // SF_COUNT_MAX. It is decoded until it ends.
    const bool lengthKnown = info.frames > 0 && info.frames != SF_COUNT_MAX;
    if (lengthKnown && info.samplerate > 0 &&
        static_cast<double>(info.frames) * kMusicFrameRate / info.samplerate >
            static_cast<double>(kMaxDecodedFrames)) {
        *why = kTooLong;
        return Outcome::Failed;
    }

    FrameSink sink;
    if (!sink.begin(info.samplerate, why)) {
        return Outcome::Failed;
    }
    sf_command(file.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    if (lengthKnown && !sink.reserveFor(info.frames)) {
        *why = sink.failure();
        return Outcome::Failed;
    }
    if (progress != nullptr) {
        progress->framesExpected.store(lengthKnown ? info.frames : 0);
    }

    const size_t channels = static_cast<size_t>(info.channels);
    std::vector<float> raw(kChunkFrames * channels);
    std::vector<float> stereo(channels == 2 ? 0 : kChunkFrames * 2);
    sf_count_t sourceFrames = 0;
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), raw.data(), static_cast<sf_count_t>(kChunkFrames));
        if (got <= 0) {
            break;
        }
        sourceFrames += got;
        if (progress != nullptr) {
            if (progress->cancelled.load()) {
                *why = kCancelled;
                return Outcome::Failed;
            }
            progress->framesDone.store(sourceFrames, std::memory_order_relaxed);
        }
        const size_t frames = static_cast<size_t>(got);
        if (channels != 2) {
            for (size_t i = 0; i < frames; ++i) {
                const float* frame = raw.data() + i * channels;
                stereo[i * 2] = frame[0];
                stereo[i * 2 + 1] = channels > 2 ? frame[1] : frame[0];
            }
        }
        if (!sink.pushFloat(channels == 2 ? raw.data() : stereo.data(), frames)) {
            *why = sink.failure();
            return Outcome::Failed;
        }
    }
    // Damage after some music keeps that music; the file is said to end early.
    // An Ogg stream without a known length never reached its last page.
    const bool isOgg = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG;
    bool endsEarly = (lengthKnown && sourceFrames < info.frames) || (isOgg && !lengthKnown) || dataChunkCutShort(path);
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        if (sourceFrames == 0) {
            *why = std::string("the file is damaged (") + sf_strerror(file.get()) + ")";
            return Outcome::Failed;
        }
        endsEarly = true;
    }
    if (!sink.finish()) {
        *why = sink.failure();
        return Outcome::Failed;
    }
    *result = sink.take();
    result->endsEarly = endsEarly;
    return Outcome::Decoded;
}

// ---------------------------------------------------------------------------------------------
// libmpg123

}  // namespace

namespace decoding {
// Looks for LAME's / Xing's tag in the first frame. The tag sits right after the side information
// of a Layer III frame; encoders that protect the frame with a CRC differ on whether the two CRC
// bytes come first, so both places are checked then.
FirstFrame tagOfFrame(unsigned long header, const unsigned char* body, size_t bodyBytes)
{
    const unsigned version = (header >> 19) & 3u;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const unsigned layer = (header >> 17) & 3u;    // 1: Layer III
    const bool crc = ((header >> 16) & 1u) == 0;
    const bool mono = ((header >> 6) & 3u) == 3u;
    if (layer != 1 || body == nullptr) {
        return {};
    }
    const size_t sideInfo = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const size_t offsets[2] = {sideInfo, sideInfo + 2};
    for (size_t i = 0; i < (crc ? 2u : 1u); ++i) {
        const size_t at = offsets[i];
        if (bodyBytes >= at + 4) {
            FirstFrame found;
            if (std::memcmp(body + at, "Info", 4) == 0) {
                found.tag = FirstFrameTag::Info;
            } else if (std::memcmp(body + at, "Xing", 4) == 0) {
                found.tag = FirstFrameTag::Xing;
            } else {
                continue;
            }
            // Big-endian flags follow the magic; flag 1 says a frame count comes next.
            auto word = [body](size_t from) {
                return (uint32_t{body[from]} << 24) | (uint32_t{body[from + 1]} << 16) |
                       (uint32_t{body[from + 2]} << 8) | uint32_t{body[from + 3]};
            };
            if (bodyBytes >= at + 12 && (word(at + 4) & 1u) != 0) {
                found.frames = word(at + 8);
            }
            return found;
        }
    }
    return {};
}

// True when the bytes from `offset` to the end of the file begin with an MPEG frame header but
// are too few for a frame: the file was cut in the middle of its last frame. Tags that follow
// the audio (ID3v1 "TAG", APE, Lyrics3) start otherwise and do not count.
bool startsCutOffFrame(const std::string& path, int64_t offset)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    unsigned char head[4] = {};
    bool cut = false;
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(head, 1, 4, file) == 4 &&
        head[0] == 0xFF && (head[1] & 0xE0) == 0xE0 && std::fseek(file, 0, SEEK_END) == 0) {
        const int64_t rest = static_cast<int64_t>(std::ftell(file)) - offset;
        // The largest Layer III frame is 1441 bytes (320 kbit/s at 32 kHz, padded).
        cut = rest < 1441 + 4;
    }
    std::fclose(file);
    return cut;
}

// About how many frames (at the source rate) the decode gives, so that the buffer is allocated
// once: the tag's frame count when it has one (plus the tag frame itself and one to spare), else
// libmpg123's guess from the file size, with a little room. Only a hint: the buffer grows when

}  // namespace decoding

namespace {
// it is wrong.
int64_t expectedSourceFrames(mpg123_handle* h, const FirstFrame& first)
{
    const int64_t perFrame = std::max(mpg123_spf(h), 0);
    if (first.frames > 0) {
        return (first.frames + 2) * perFrame;
    }
    const int64_t guess = mpg123_length(h);
    return guess > 0 ? guess + guess / 64 + perFrame : 0;
}

}  // namespace

namespace decoding {
void initMpg123Once()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

void configureMpg123(mpg123_handle* h)
{
    mpg123_param(h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_IGNORE_INFOFRAME | MPG123_QUIET, 0.0);
    mpg123_format_none(h);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
}

// Decodes MPEG audio frame by frame, without gapless trimming and with libmpg123's own handling
// of the tag frame turned off, so that the first frame's tag decides alone: "Info" becomes one

}  // namespace decoding

namespace {
// frame of silence, "Xing" is dropped, anything else is decoded as audio.
bool decodeWithMpg123(const std::string& path, DecodedAudio* result, std::string* why, DecodeProgress* progress)
{
    initMpg123Once();
    int err = MPG123_OK;
    Mpg123Ptr handle(mpg123_new(nullptr, &err));
    if (!handle) {
        *why = std::string("cannot start the MP3 decoder: ") + mpg123_plain_strerror(err);
        return false;
    }
    mpg123_handle* h = handle.get();
    configureMpg123(h);
    if (mpg123_open(h, path.c_str()) != MPG123_OK) {
        *why = std::string("cannot open: ") + mpg123_strerror(h);
        return false;
    }

    FrameSink sink;
    long rate = 0;
    int channels = 0;
    int64_t frameIndex = 0;
    std::vector<int16_t> stereo;
    int64_t taggedFrames = 0;  // the MPEG frames the first frame's tag says follow it
    int64_t lastFrameEnd = -1; // the file offset just after the last frame read
    bool endsEarly = false;
    for (;;) {
        const int next = mpg123_framebyframe_next(h);
        if (next == MPG123_DONE) {
            break;
        }
        if (next == MPG123_NEW_FORMAT) {
            long newRate = 0;
            int newChannels = 0;
            int encoding = 0;
            mpg123_getformat(h, &newRate, &newChannels, &encoding);
            if (encoding != MPG123_ENC_SIGNED_16 || (newChannels != 1 && newChannels != 2)) {
                *why = "unsupported MPEG audio format";
                return false;
            }
            if (rate == 0) {
                if (!sink.begin(static_cast<double>(newRate), why)) {
                    return false;
                }
                rate = newRate;
            } else if (newRate != rate) {
                break;  // a stream that changes its rate midway ends there
            }
            channels = newChannels;
        } else if (next != MPG123_OK) {
            if (frameIndex > 0) {
                // Damage or trailing junk after valid audio: keep what was decoded.
                endsEarly = true;
                break;
            }
            *why = std::string("not a readable MP3 file (") + mpg123_strerror(h) + ")";
            return false;
        }
        if (channels == 0) {
            *why = "not a readable MP3 file";
            return false;
        }

        {
            // Where this frame ends in the file, to see afterwards whether a cut-off frame follows.
            unsigned long header = 0;
            unsigned char* body = nullptr;
            size_t bodyBytes = 0;
            const off_t start = mpg123_framepos(h);
            if (start >= 0 && mpg123_framedata(h, &header, &body, &bodyBytes) == MPG123_OK) {
                lastFrameEnd = static_cast<int64_t>(start) + 4 + static_cast<int64_t>(bodyBytes);
            }
        }
        FirstFrameTag tag = FirstFrameTag::None;
        if (frameIndex == 0) {
            unsigned long header = 0;
            unsigned char* body = nullptr;
            size_t bodyBytes = 0;
            FirstFrame first;
            if (mpg123_framedata(h, &header, &body, &bodyBytes) == MPG123_OK) {
                first = tagOfFrame(header, body, bodyBytes);
            }
            tag = first.tag;
            if (tag != FirstFrameTag::None) {
                taggedFrames = first.frames;
            }
            if (!sink.reserveFor(expectedSourceFrames(h, first))) {
                *why = sink.failure();
                return false;
            }
            if (progress != nullptr) {
                progress->framesExpected.store(expectedSourceFrames(h, first));
            }
        }
        if (progress != nullptr) {
            if (progress->cancelled.load()) {
                *why = kCancelled;
                return false;
            }
            progress->framesDone.store(frameIndex * std::max(mpg123_spf(h), 0), std::memory_order_relaxed);
        }
        off_t frameNumber = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        const int decoded = mpg123_framebyframe_decode(h, &frameNumber, &audio, &bytes);
        ++frameIndex;

        bool ok = true;
        if (tag == FirstFrameTag::Info) {
            ok = sink.pushSilence(static_cast<size_t>(std::max(mpg123_spf(h), 0)));
        } else if (tag == FirstFrameTag::Xing) {
            // the tag frame carries no music
        } else if ((decoded == MPG123_OK || decoded == MPG123_NEW_FORMAT) && audio != nullptr && bytes > 0) {
            const auto* pcm = reinterpret_cast<const int16_t*>(audio);
            const size_t frames = bytes / (sizeof(int16_t) * static_cast<size_t>(channels));
            if (channels == 2) {
                ok = sink.pushInt16(pcm, frames);
            } else {
                stereo.resize(frames * 2);
                for (size_t i = 0; i < frames; ++i) {
                    stereo[i * 2] = pcm[i];
                    stereo[i * 2 + 1] = pcm[i];
                }
                ok = sink.pushInt16(stereo.data(), frames);
            }
        }
        if (!ok) {
            *why = sink.failure();
            return false;
        }
    }
    if (rate == 0) {
        *why = "no MPEG audio found";
        return false;
    }
    if (!sink.finish()) {
        *why = sink.failure();
        return false;
    }
    // The tag frame counts the frames after it: fewer came, so the file was cut.
    if (taggedFrames > 0 && frameIndex - 1 < taggedFrames) {
        endsEarly = true;
    }
    if (!endsEarly && lastFrameEnd >= 0) {
        endsEarly = startsCutOffFrame(path, lastFrameEnd);
    }
    *result = sink.take();
    result->endsEarly = endsEarly;
    return true;
}

std::shared_ptr<DecodedAudio> decodeFile(const std::string& path, std::string* why, const DecodeOptions& options)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        *why = "no such file";
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(path, ec)) {
        *why = "not a regular file";
        return nullptr;
    }
    DecodeProgress* progress = options.progress;
    auto shared = std::make_shared<DecodedAudio>();
    if (options.threads > 1) {
        // Only a resampled decode uses it; built fresh for each decode, as the resampler keeps state.
        const std::unique_ptr<InOrderSink> otherRate = makeResamplingSink();
        const ParallelOutcome outcome =
            namedAsMp3(path)
                ? decodeMp3InParallel(path, options.threads, progress, shared, otherRate.get(), options.growing)
                : decodeSndfileInParallel(path, options.threads, progress, shared, otherRate.get(), options.growing);
        if (outcome == ParallelOutcome::Decoded) {
            return shared;
        }
        if (outcome == ParallelOutcome::Cancelled) {
            *why = kCancelled;
            return nullptr;
        }
        if (progress != nullptr) {
            progress->framesDone.store(0);
        }
        // A buffer handed over while it filled may still be read: the decode below writes its own.
        shared = std::make_shared<DecodedAudio>();
    }
    DecodedAudio& audio = *shared;
    bool ok = false;
    if (namedAsMp3(path)) {
        ok = decodeWithMpg123(path, &audio, why, progress);
        if (!ok && startsLikeSndfileContainer(path) && !(progress != nullptr && progress->cancelled.load())) {
            // Music packs hold the odd Ogg or WAV renamed to .mp3: play it as what it is.
            std::string sndfileWhy;
            ok = decodeWithSndfile(path, &audio, &sndfileWhy, progress) == Outcome::Decoded;
        }
    } else {
        switch (decodeWithSndfile(path, &audio, why, progress)) {
        case Outcome::Decoded:
            ok = true;
            break;
        case Outcome::Failed:
            ok = false;
            break;
        case Outcome::NotForSndfile: {
            std::string mpegWhy;
            ok = decodeWithMpg123(path, &audio, &mpegWhy, progress);
            if (!ok && why->empty()) {
                *why = mpegWhy;
            }
            break;
        }
        }
    }
    if (progress != nullptr && progress->cancelled.load()) {
        *why = kCancelled;
        return nullptr;
    }
    if (ok && audio.frames() == 0) {
        *why = "the file holds no audio";
        ok = false;
    }
    if (!ok) {
        return nullptr;
    }
    return shared;
}

}  // namespace

namespace decoding {
std::unique_ptr<InOrderSink> makeResamplingSink() { return std::make_unique<ResamplingSink>(); }
}  // namespace decoding

double DecodeProgress::fraction() const
{
    const int64_t expected = framesExpected.load();
    if (expected <= 0) {
        return 0.0;
    }
    return std::clamp(static_cast<double>(framesDone.load()) / static_cast<double>(expected), 0.0, 1.0);
}

int defaultDecodeThreads()
{
    // The cores this process may run on: taskset or a container may allow fewer than the machine has.
    unsigned cores = std::thread::hardware_concurrency();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        cores = static_cast<unsigned>(CPU_COUNT(&allowed));
    return static_cast<int>(std::clamp(cores, 1u, 4u));
}

std::optional<DecodedAudio> decodeAudioFile(const std::string& path, std::string* error)
{
    return decodeAudioFile(path, error, DecodeOptions{});
}

std::shared_ptr<const DecodedAudio> decodeAudioShared(const std::string& path, std::string* error,
                                                      const DecodeOptions& options)
{
    // Whatever the decode gives or throws, it writes no more into a buffer it handed over.
    struct CloseGrowing {
        GrowingMusic* growing;
        ~CloseGrowing()
        {
            if (growing != nullptr)
                growing->close();
        }
    } closeGrowing{options.growing};
    std::string why;
    std::shared_ptr<DecodedAudio> audio;
    try {
        audio = decodeFile(path, &why, options);
    } catch (const std::bad_alloc&) {
        why = "not enough memory to decode it";
        audio.reset();
    } catch (const std::exception& failure) {
        // A fault inside a decoder or the resampler, on any of the decode's threads: the load
        // fails with what is known of it, rather than ending the program.
        why = std::string("the decoder stopped on an internal error (") + failure.what() + ")";
        audio.reset();
    } catch (...) {
        why = "the decoder stopped on an internal error";
        audio.reset();
    }
    if (!audio && error != nullptr) {
        *error = "Cannot decode " + quoted(path) + ": " + (why.empty() ? "unknown error" : why);
    }
    return audio;
}

std::optional<DecodedAudio> decodeAudioFile(const std::string& path, std::string* error, const DecodeOptions& options)
{
    DecodeOptions own = options;
    own.growing = nullptr;  // a buffer moved out here cannot also be shared
    std::shared_ptr<const DecodedAudio> audio = decodeAudioShared(path, error, own);
    if (!audio)
        return std::nullopt;
    // The only owner, and made without const: the samples move out rather than being copied.
    return std::move(const_cast<DecodedAudio&>(*audio));
}
