// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline/ParallelDecode.h"

#include "timeline/AudioDecoder.h"
#include "timeline/DecodeHelpers.h"
#include "timeline/GrowingMusic.h"
#include "timeline/InOrderStretches.h"
#include "timeline/MemoryBudget.h"
#include "timeline/Mp3LeadIn.h"
#include "timeline/SharedStretches.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace decoding {
namespace {

// Below this many frames (about 12 seconds) a file decodes fast enough on one thread.
constexpr int64_t kMinParallelFrames = 1 << 19;
constexpr int64_t kReadFrames = 8192;
// Frames a libsndfile thread decodes before its stretch and drops, in case a codec's seek lands
// on the right frame with its filter not yet filled.
constexpr int64_t kSndfilePreroll = 4096;
// libmpg123's synthesis filter moves through its ring buffer by one of 16 places every 32
// samples, and its sums start where it stands: the same frame decoded at another place can round
// a sample the other way. A thread's decoder therefore starts (on its lead-in frame, which takes
// the place of the frame before its first) a multiple of 16 frames from the file's first frame,
// where the decode from the start stood at the same place.
constexpr int64_t kMp3StartAlignment = 16;

// The same room the whole-file decode asks for: the buffer and the waveform tables built from it.
bool fitsInMemory(int64_t frames)
{
    return decodedBytes(static_cast<double>(frames)) <= static_cast<double>(availableMemoryBytes());
}

bool cancelled(const DecodeProgress* progress) { return progress != nullptr && progress->cancelled.load(); }

void addDone(DecodeProgress* progress, int64_t frames)
{
    if (progress != nullptr)
        progress->framesDone.fetch_add(frames, std::memory_order_relaxed);
}

// Stretches per thread in a decode: enough to even out threads that get less time, few enough
// that the seeks and the decoder's lead-in stay a small share.
constexpr int64_t kStretchesPerThread = 4;
// An MP3 stretch costs its decoder only four frames more (the lead-in): more stretches even out
// threads that get less time.
constexpr int64_t kMp3StretchesPerThread = 8;
// The first stretch of a decode into the buffer: about three seconds, written soon after the
// decode starts, so that the song can show and play from its start early. The stretches after
// it double up to their full length (growingStretchEnds), and are begun in the file's order.
constexpr int64_t kFirstStretchFrames = 1 << 17;
// No longer than an eighth of the full length: a short file starts short too.
constexpr int64_t kFirstStretchShare = 8;
// The last stretch of a libsndfile decode is at least this long (about 1.5 seconds).
constexpr int64_t kLastStretchFrames = 1 << 16;

int64_t firstStretch(int64_t longest, int64_t firstLength)
{
    return std::max<int64_t>(1, std::min(firstLength, longest / kFirstStretchShare));
}

// Pages faulted in by one call: the call holds the process's memory map for reading all along,
// and an allocation on another thread (the waveform tables, a stretch's own buffer) waits for it.
constexpr int64_t kPopulatePages = 1024;

// Zeroing fresh memory costs one page fault per page, which on a single thread is a fair part
// of a parallel load, and the buffer (and so the song shown while it decodes) is there only once
// zeroed. So the pages are faulted in first, a few megabytes at a time, by the thread sizing the
// buffer and by every other thread before it decodes, and the zeroing then runs over memory that
// is there. The buffer does not ask for huge pages: they need fewer faults, but the first load of
// a program (the one a user waits for) often waited for the kernel to compact memory for them,
// which took several times what the faults cost.
class SharedFaulting {
public:
    // On the sizing thread, once the buffer's memory is reserved.
    void begin(const int16_t* data, size_t samples)
    {
#if defined(MADV_POPULATE_WRITE)
        const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        if (page == 0)
            return;
        const auto start = (reinterpret_cast<uintptr_t>(data) + page - 1) / page * page;
        const auto end = (reinterpret_cast<uintptr_t>(data + samples)) / page * page;
        if (end <= start)
            return;
        start_ = start;
        page_ = page;
        pages_ = static_cast<int64_t>((end - start) / page);
        begun_.store(true, std::memory_order_release);
#else
        (void)data;
        (void)samples;
#endif
    }

    // On any thread: faults in pages no thread has taken yet, until there are none. Nothing
    // before begin(). The buffer outlives every thread of the decode, so no call outlives it.
    void help()
    {
#if defined(MADV_POPULATE_WRITE)
        if (!begun_.load(std::memory_order_acquire))
            return;
        for (int64_t first; (first = next_.fetch_add(kPopulatePages)) < pages_;) {
            const int64_t count = std::min(kPopulatePages, pages_ - first);
            // Failure (an older kernel) only leaves the faults to the zeroing.
            madvise(reinterpret_cast<void*>(start_ + static_cast<uintptr_t>(first) * page_),
                    static_cast<size_t>(count) * page_, MADV_POPULATE_WRITE);
        }
#endif
    }

private:
    std::atomic<bool> begun_{false};
    // Written before begun_ is set, read after it is seen.
    uintptr_t start_ = 0;
    uintptr_t page_ = 0;
    int64_t pages_ = 0;
    std::atomic<int64_t> next_{0};
};

// The buffer of a decode in stretches. The calling thread sizes (and so zeroes) it, which takes
// a while for a long song; the other threads help fault its pages in, and then start on their
// first stretches, each into a buffer of its own that is copied in once the big one is there.
//
// With a GrowingMusic the buffer is handed over there once sized, and the frames from its start
// that are written are counted as stretches land in it: a stretch decoded early counts once it is
// copied in.
class StretchBuffer {
public:
    StretchBuffer(const std::shared_ptr<DecodedAudio>& audio, GrowingMusic* growing, const DecodeProgress* progress)
        : audio_(audio)
        , samples_(audio->samples)
        , growing_(growing)
        , progress_(progress)
    {
    }

    // On the calling thread, before it takes a stretch. False when there is no memory for it.
    bool size(size_t samples)
    {
        if (growing_ != nullptr)
            growing_->announce(static_cast<int64_t>(samples / 2));
        try {
            samples_.reserve(samples);
        } catch (const std::bad_alloc&) {
            return false;
        }
        faulting_.begin(samples_.data(), samples);
        faulting_.help();
        // Within the reserved room: nothing is allocated, and the other threads' faults may
        // still be running (they only bring in pages, zeroed as the resize zeroes them).
        samples_.resize(samples);
        const std::lock_guard<std::mutex> lock(mutex_);
        there_.store(true, std::memory_order_release);
        // Handed over before any stretch counts: a reader then sees the length first.
        if (growing_ != nullptr)
            growing_->publish(audio_);
        for (const Early& stretch : early_) {
            copyIn(stretch);
            landedLocked(stretch.first, stretch.samples.size());
        }
        early_.clear();
        return true;
    }

    // Runs decode(out) for `count` samples from sample `first` on, out pointing where the first
    // goes (zeroed): false when it fails, or there is no memory for a buffer of its own.
    template <typename Decode>
    bool fill(size_t first, size_t count, Decode decode)
    {
        try {
            if (growing_ != nullptr) {
                static const std::atomic<bool> never{false};
                growing_->waitToBegin(static_cast<int64_t>(first / 2), progress_ != nullptr ? progress_->cancelled : never);
            }
            if (!there_.load(std::memory_order_acquire))
                faulting_.help();
            if (there_.load(std::memory_order_acquire)) {
                if (!decode(samples_.data() + first))
                    return false;
                const std::lock_guard<std::mutex> lock(mutex_);
                landedLocked(first, count);
                return true;
            }
            Early own{first, std::vector<int16_t>(count)};
            if (!decode(own.samples.data()))
                return false;
            const std::lock_guard<std::mutex> lock(mutex_);
            if (there_.load(std::memory_order_relaxed)) {
                copyIn(own);
                landedLocked(first, count);
            } else {
                early_.push_back(std::move(own));
            }
            return true;
        } catch (const std::bad_alloc&) {
            return false;  // declined: the decode from start to end says what it lacks
        }
    }

private:
    struct Early {
        size_t first;
        std::vector<int16_t> samples;
    };
    void copyIn(const Early& stretch)
    {
        std::copy(stretch.samples.begin(), stretch.samples.end(),
                  samples_.begin() + static_cast<std::ptrdiff_t>(stretch.first));
    }
    // Samples [first, first + count) are in the buffer: the written run from the start grows
    // over it, and over any stretches after it that landed sooner.
    void landedLocked(size_t first, size_t count)
    {
        if (growing_ == nullptr || count == 0)
            return;
        if (first != written_) {
            landedAhead_.emplace_back(first, first + count);
            return;
        }
        written_ = first + count;
        for (bool moved = true; moved;) {
            moved = false;
            for (auto it = landedAhead_.begin(); it != landedAhead_.end(); ++it) {
                if (it->first == written_) {
                    written_ = it->second;
                    landedAhead_.erase(it);
                    moved = true;
                    break;
                }
            }
        }
        growing_->setReady(static_cast<int64_t>(written_ / 2));
    }

    std::shared_ptr<DecodedAudio> audio_;
    std::vector<int16_t>& samples_;
    GrowingMusic* growing_;
    const DecodeProgress* progress_;
    SharedFaulting faulting_;
    std::mutex mutex_;
    std::atomic<bool> there_{false};
    std::vector<Early> early_;
    // Guarded by mutex_: samples from the start written, and stretches written beyond them.
    size_t written_ = 0;
    std::vector<std::pair<size_t, size_t>> landedAhead_;
};

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

// ---------------------------------------------------------------------------------------------
// libmpg123

// Where every MPEG frame of a file starts, and the one format they all share.
struct FrameMap {
    std::vector<int64_t> starts;
    long rate = 0;
    int channels = 0;
    int64_t samplesPerFrame = 0;
    FirstFrameTag tag = FirstFrameTag::None;
    int64_t taggedFrames = 0;  // the frames after the first that its tag counts; 0: not said
    int64_t end = 0;           // where the last frame ends
};

// The frames of the plainest and commonest MP3 read straight from the bytes, which is many times
// faster than libmpg123's walk: MPEG-1 Layer III at one rate throughout without free format, after at most
// an ID3v2 tag, frame after frame up to the end or a tag that follows the audio (ID3v1, APE,
// Lyrics3). False for anything else, which libmpg123 then walks. The threads check every
// position against libmpg123's own, and the end of the last frame, so a file read otherwise
// here is declined rather than decoded otherwise.
bool mapPlainFrames(const std::string& path, FrameMap* map)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::vector<unsigned char> bytes;
    constexpr size_t kLargest = size_t{1} << 28;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0 && static_cast<size_t>(size) < kLargest && std::fseek(file, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<size_t>(size));
            if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
                bytes.clear();
        }
    }
    std::fclose(file);
    size_t at = 0;
    if (bytes.size() >= 10 && std::memcmp(bytes.data(), "ID3", 3) == 0) {
        const unsigned char* h = bytes.data();
        if (((h[6] | h[7] | h[8] | h[9]) & 0x80) != 0)
            return false;
        at = 10 + ((size_t{h[6]} << 21) | (size_t{h[7]} << 14) | (size_t{h[8]} << 7) | size_t{h[9]});
        if ((h[5] & 0x10) != 0)
            at += 10;  // a footer
    }
    static constexpr int kKbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr long kRates[4] = {44100, 48000, 32000, 0};
    int channels = 0;
    int firstRateIndex = -1;
    while (at + 4 <= bytes.size()) {
        const unsigned char* h = bytes.data() + at;
        if (h[0] != 0xFF || (h[1] & 0xFE) != 0xFA) {
            // MPEG-1 Layer III sync ends; only a tag that follows the audio may stand here.
            const size_t rest = bytes.size() - at;
            const bool tag = (rest == 128 && std::memcmp(h, "TAG", 3) == 0) ||
                             (rest >= 8 && std::memcmp(h, "APETAGEX", 8) == 0) ||
                             (rest >= 6 && std::memcmp(h, "LYRICS", 6) == 0);
            if (!tag)
                return false;
            break;
        }
        const int kbps = kKbps[h[2] >> 4];
        const int rateIndex = (h[2] >> 2) & 3;
        const int frameChannels = ((h[3] >> 6) & 3) == 3 ? 1 : 2;
        if (kbps == 0 || rateIndex == 3 || (firstRateIndex >= 0 && rateIndex != firstRateIndex) ||
            (channels != 0 && frameChannels != channels))
            return false;
        channels = frameChannels;
        firstRateIndex = rateIndex;
        const size_t size = static_cast<size_t>(144000 * kbps / kRates[rateIndex] + ((h[2] >> 1) & 1));
        if (at + size > bytes.size())
            return false;  // cut off: left to libmpg123's walk
        if (map->starts.empty()) {
            using Word = unsigned long;
            const Word header = (Word{h[0]} << 24) | (Word{h[1]} << 16) | (Word{h[2]} << 8) | Word{h[3]};
            const FirstFrame first = tagOfFrame(header, h + 4, size - 4);
            map->tag = first.tag;
            if (first.tag != FirstFrameTag::None && first.frames > 0)
                map->taggedFrames = first.frames;
        }
        map->starts.push_back(static_cast<int64_t>(at));
        at += size;
    }
    if (map->starts.empty())
        return false;
    map->rate = kRates[firstRateIndex];
    map->channels = channels;
    map->samplesPerFrame = 1152;
    map->end = static_cast<int64_t>(at);
    return true;
}

// Walks the frame headers as the whole-file decode does, without decoding. False for anything
// that decode would treat otherwise than as a clean run of frames: a change of format, damage,
// a cut-off end. The rate is the caller's to check.
bool mapFrames(const std::string& path, const DecodeProgress* progress, FrameMap* map)
{
    if (mapPlainFrames(path, map)) {
        const int64_t count = static_cast<int64_t>(map->starts.size());
        return !(map->taggedFrames > 0 && count - 1 < map->taggedFrames) && !startsCutOffFrame(path, map->end);
    }
    *map = FrameMap{};
    initMpg123Once();
    int err = MPG123_OK;
    Mpg123Ptr handle(mpg123_new(nullptr, &err));
    if (!handle)
        return false;
    mpg123_handle* h = handle.get();
    configureMpg123(h);
    if (mpg123_open(h, path.c_str()) != MPG123_OK)
        return false;
    int64_t taggedFrames = 0;
    int64_t lastFrameEnd = -1;
    for (;;) {
        const int next = mpg123_framebyframe_next(h);
        if (next == MPG123_DONE)
            break;
        if (next == MPG123_NEW_FORMAT) {
            if (map->rate != 0)
                return false;
            int encoding = 0;
            mpg123_getformat(h, &map->rate, &map->channels, &encoding);
            if (encoding != MPG123_ENC_SIGNED_16 || (map->channels != 1 && map->channels != 2))
                return false;
            map->samplesPerFrame = mpg123_spf(h);
        } else if (next != MPG123_OK || map->rate == 0) {
            return false;
        }
        if (mpg123_spf(h) != map->samplesPerFrame || map->samplesPerFrame <= 0)
            return false;
        unsigned long header = 0;
        unsigned char* body = nullptr;
        size_t bodyBytes = 0;
        const off_t start = mpg123_framepos(h);
        if (start < 0 || mpg123_framedata(h, &header, &body, &bodyBytes) != MPG123_OK)
            return false;
        if (map->starts.empty()) {
            const FirstFrame first = tagOfFrame(header, body, bodyBytes);
            map->tag = first.tag;
            taggedFrames = first.tag != FirstFrameTag::None ? first.frames : 0;
        }
        map->starts.push_back(static_cast<int64_t>(start));
        lastFrameEnd = static_cast<int64_t>(start) + 4 + static_cast<int64_t>(bodyBytes);
        if ((map->starts.size() & 1023) == 0 && cancelled(progress))
            return false;
    }
    const int64_t count = static_cast<int64_t>(map->starts.size());
    if (count == 0 || (taggedFrames > 0 && count - 1 < taggedFrames))
        return false;
    return !startsCutOffFrame(path, lastFrameEnd);
}

// A view of the file from `base` on, after a lead-in frame, so that libmpg123 starts reading at
// a frame of our choice.
struct FileWindow {
    int fd = -1;
    std::string leadIn;
    int64_t base = 0;
    int64_t size = 0;  // of the whole file
    int64_t at = 0;    // relative to the lead-in's start
    // libmpg123 reads a header and then a frame: read ahead, rather than a call for each.
    std::vector<char> ahead = std::vector<char>(size_t{1} << 16);
    int64_t aheadAt = 0;  // the file offset of ahead[0]
    int64_t aheadBytes = 0;
};

// Copies up to `bytes` bytes of the file from `offset` on; the count, or -1 on an error.
ssize_t readAhead(FileWindow& window, int64_t offset, char* to, size_t bytes)
{
    if (offset < window.aheadAt || offset >= window.aheadAt + window.aheadBytes) {
        const ssize_t got = pread(window.fd, window.ahead.data(), window.ahead.size(), static_cast<off_t>(offset));
        if (got <= 0)
            return got;
        window.aheadAt = offset;
        window.aheadBytes = got;
    }
    const auto from = static_cast<size_t>(offset - window.aheadAt);
    const size_t given = std::min(bytes, static_cast<size_t>(window.aheadBytes) - from);
    std::memcpy(to, window.ahead.data() + from, given);
    return static_cast<ssize_t>(given);
}

mpg123_ssize_t readWindow(void* handle, void* buffer, size_t bytes)
{
    auto* window = static_cast<FileWindow*>(handle);
    const auto leadIn = static_cast<int64_t>(window->leadIn.size());
    size_t given = 0;
    if (window->at < leadIn) {
        given = std::min(bytes, static_cast<size_t>(leadIn - window->at));
        std::memcpy(buffer, window->leadIn.data() + window->at, given);
        window->at += static_cast<int64_t>(given);
    }
    while (given < bytes) {
        const ssize_t got = readAhead(*window, window->base + window->at - leadIn, static_cast<char*>(buffer) + given,
                                      bytes - given);
        if (got < 0)
            return given > 0 ? static_cast<mpg123_ssize_t>(given) : got;
        if (got == 0)
            break;
        window->at += got;
        given += static_cast<size_t>(got);
    }
    return static_cast<mpg123_ssize_t>(given);
}

off_t seekWindow(void* handle, off_t offset, int whence)
{
    auto* window = static_cast<FileWindow*>(handle);
    int64_t to = offset;
    if (whence == SEEK_CUR)
        to += window->at;
    else if (whence == SEEK_END)
        to += window->size - window->base + static_cast<int64_t>(window->leadIn.size());
    if (to < 0)
        return -1;
    window->at = to;
    return static_cast<off_t>(to);
}

// Decodes frames [first, end) into the buffer, whose first sample is that of output frame
// `outFirst`; false when anything differs from the map.
bool decodeFrames(const std::string& path, const FrameMap& map, int64_t first, int64_t end, int16_t* out,
                  int64_t outFirst, DecodeProgress* progress, const std::atomic<bool>& failed)
{
    Mpg123Ptr handle(mpg123_new(nullptr, nullptr));
    if (!handle)
        return false;
    mpg123_handle* h = handle.get();
    configureMpg123(h);
    // The decoder starts on a lead-in frame in the place of frame `from - 1`, and decodes a few
    // frames before the stretch to fill its filters.
    const int64_t latest = first - kMp3LeadInFrames;
    const int64_t from = latest > kMp3StartAlignment ? (latest - 1) / kMp3StartAlignment * kMp3StartAlignment + 1 : 0;
    FileWindow window;
    struct FdCloser {
        int fd;
        ~FdCloser()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } fdCloser{-1};
    if (from == 0) {
        // The first stretch opens the file as the whole-file decode does, tags before the audio and all.
        if (mpg123_open(h, path.c_str()) != MPG123_OK)
            return false;
    } else {
        window.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        fdCloser.fd = window.fd;
        if (window.fd < 0)
            return false;
        window.size = lseek(window.fd, 0, SEEK_END);
        window.base = map.starts[static_cast<size_t>(from)];
        window.leadIn = mp3LeadInFrame(window.fd, map.starts, static_cast<size_t>(from));
        if (window.leadIn.empty() || mpg123_replace_reader_handle(h, readWindow, seekWindow, nullptr) != MPG123_OK ||
            mpg123_open_handle(h, &window) != MPG123_OK)
            return false;
    }
    const int64_t dropped = map.tag == FirstFrameTag::Xing ? 1 : 0;
    const size_t frameBytes = static_cast<size_t>(map.samplesPerFrame) * static_cast<size_t>(map.channels) * 2;
    bool formatSeen = false;
    const auto leadInBytes = static_cast<int64_t>(window.leadIn.size());
    for (int64_t frame = leadInBytes > 0 ? from - 1 : from; frame < end; ++frame) {
        if (failed.load(std::memory_order_relaxed) || cancelled(progress))
            return false;
        const int next = mpg123_framebyframe_next(h);
        if (next == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(h, &rate, &channels, &encoding);
            if (formatSeen || rate != map.rate || channels != map.channels || encoding != MPG123_ENC_SIGNED_16)
                return false;
            formatSeen = true;
        } else if (next != MPG123_OK) {
            return false;
        }
        const bool isLeadIn = frame < from;
        if (isLeadIn ? mpg123_framepos(h) != 0
                     : mpg123_framepos(h) - leadInBytes + window.base != map.starts[static_cast<size_t>(frame)])
            return false;
        off_t number = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        const int decoded = mpg123_framebyframe_decode(h, &number, &audio, &bytes);
        if (isLeadIn || frame < first || (frame == 0 && map.tag != FirstFrameTag::None))
            continue;  // before the stretch; or the tag frame, silence (already zero) or nothing
        if ((decoded != MPG123_OK && decoded != MPG123_NEW_FORMAT) || audio == nullptr || bytes != frameBytes)
            return false;
        const auto* pcm = reinterpret_cast<const int16_t*>(audio);
        int16_t* to = out + static_cast<size_t>((frame - dropped - outFirst) * map.samplesPerFrame) * 2;
        if (map.channels == 2) {
            std::copy(pcm, pcm + map.samplesPerFrame * 2, to);
        } else {
            for (int64_t i = 0; i < map.samplesPerFrame; ++i) {
                to[i * 2] = pcm[i];
                to[i * 2 + 1] = pcm[i];
            }
        }
        addDone(progress, map.samplesPerFrame);
    }
    // The last stretch ends where libmpg123 ends the stream: no frame was missed after it.
    return end < static_cast<int64_t>(map.starts.size()) || mpg123_framebyframe_next(h) == MPG123_DONE;
}

// Reads source frames [first, end) of a libsndfile file as stereo floats and hands them to
// put(stereo, firstFrame, frames) block after block; false on anything the whole-file decode
// would not have read the same way.
template <typename Put>
bool readSndfileStretch(const std::string& path, const SF_INFO& info, int64_t first, int64_t end,
                        DecodeProgress* progress, const std::atomic<bool>& failed, Put put)
{
    SF_INFO own{};
    SndfilePtr file(sf_open(path.c_str(), SFM_READ, &own));
    if (!file || own.frames != info.frames || own.channels != info.channels)
        return false;
    sf_command(file.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    int64_t at = std::max<int64_t>(0, first - kSndfilePreroll);
    if (at > 0 && sf_seek(file.get(), at, SEEK_SET) != at)
        return false;
    const size_t channels = static_cast<size_t>(info.channels);
    std::vector<float> raw(static_cast<size_t>(kReadFrames) * channels);
    std::vector<float> stereo(static_cast<size_t>(kReadFrames) * 2);
    while (at < end) {
        if (failed.load(std::memory_order_relaxed) || cancelled(progress))
            return false;
        const int64_t want = std::min(kReadFrames, end - at);
        if (sf_readf_float(file.get(), raw.data(), want) != want)
            return false;
        const int64_t skip = std::max<int64_t>(0, first - at);
        const float* from = raw.data();
        if (channels != 2) {
            for (int64_t i = 0; i < want; ++i) {
                const float* frame = raw.data() + static_cast<size_t>(i) * channels;
                stereo[static_cast<size_t>(i) * 2] = frame[0];
                stereo[static_cast<size_t>(i) * 2 + 1] = channels > 2 ? frame[1] : frame[0];
            }
            from = stereo.data();
        }
        put(from + skip * 2, at + skip, want - skip);
        addDone(progress, want - skip);
        at += want;
    }
    // The whole-file decode reads until the file ends: so must the last stretch.
    if (end == info.frames && sf_readf_float(file.get(), raw.data(), 1) != 0)
        return false;
    return sf_error(file.get()) == SF_ERR_NO_ERROR;
}

// Source frames in one stretch of a decode handed to a resampler: whole blocks of the
// whole-file decode, so the resampler is fed the same pieces.
constexpr int64_t kInOrderStretchFrames = 16 * kReadFrames;
// MPEG frames in one such stretch (about six seconds). The resampler, not the decode, sets the
// pace, so the lead-in of each (up to 18 frames) costs the helpers only.
constexpr int64_t kInOrderStretchMpegFrames = 256;
// Stretches decoded ahead of the resampler per decoding thread.
constexpr int64_t kInOrderAheadPerThread = 2;

ParallelOutcome sndfileInOrder(const std::string& path, const SF_INFO& info, int threads, DecodeProgress* progress,
                               DecodedAudio* result, InOrderSink& sink)
{
    const int64_t frames = info.frames;
    if (!sink.start(info.samplerate, frames))
        return ParallelOutcome::Declined;
    std::atomic<bool> failed{false};
    const int64_t count = (frames + kInOrderStretchFrames - 1) / kInOrderStretchFrames;
    const bool done = decodeInOrder<std::vector<float>>(
        count, threads, threads * kInOrderAheadPerThread,
        [&](int64_t k, std::vector<float>& stereo) {
            const int64_t first = k * kInOrderStretchFrames;
            const int64_t end = std::min(frames, first + kInOrderStretchFrames);
            stereo.resize(static_cast<size_t>(end - first) * 2);
            return readSndfileStretch(path, info, first, end, progress, failed,
                                      [&](const float* from, int64_t at, int64_t n) {
                                          std::copy(from, from + n * 2, stereo.begin() + (at - first) * 2);
                                      });
        },
        [&](int64_t, const std::vector<float>& stereo) {
            const size_t stretchFrames = stereo.size() / 2;
            for (size_t at = 0; at < stretchFrames; at += static_cast<size_t>(kReadFrames)) {
                const size_t n = std::min(static_cast<size_t>(kReadFrames), stretchFrames - at);
                if (cancelled(progress) || !sink.floats(stereo.data() + at * 2, n)) {
                    failed.store(true);
                    return false;
                }
            }
            return true;
        });
    if (cancelled(progress))
        return ParallelOutcome::Cancelled;
    if (!done || failed.load() || !sink.finish(result))
        return ParallelOutcome::Declined;
    return ParallelOutcome::Decoded;
}

ParallelOutcome mp3InOrder(const std::string& path, const FrameMap& map, int threads, DecodeProgress* progress,
                           DecodedAudio* result, InOrderSink& sink)
{
    const int64_t count = static_cast<int64_t>(map.starts.size());
    const int64_t dropped = map.tag == FirstFrameTag::Xing ? 1 : 0;
    if (!sink.start(static_cast<double>(map.rate), (count - dropped) * map.samplesPerFrame))
        return ParallelOutcome::Declined;
    std::atomic<bool> failed{false};
    const int64_t stretches = (count + kInOrderStretchMpegFrames - 1) / kInOrderStretchMpegFrames;
    // Output frames (after a dropped tag frame) where stretch k begins.
    auto outFirst = [&](int64_t k) { return std::max<int64_t>(0, k * kInOrderStretchMpegFrames - dropped); };
    auto outEnd = [&](int64_t k) { return std::min(count, (k + 1) * kInOrderStretchMpegFrames) - dropped; };
    const size_t frameSamples = static_cast<size_t>(map.samplesPerFrame) * 2;
    const bool done = decodeInOrder<std::vector<int16_t>>(
        stretches, threads, threads * kInOrderAheadPerThread,
        [&](int64_t k, std::vector<int16_t>& stereo) {
            // Zeros where nothing is decoded: the silence of an "Info" tag frame.
            stereo.assign(static_cast<size_t>(outEnd(k) - outFirst(k)) * frameSamples, 0);
            const int64_t first = k * kInOrderStretchMpegFrames;
            const int64_t end = std::min(count, first + kInOrderStretchMpegFrames);
            return decodeFrames(path, map, first, end, stereo.data(), outFirst(k), progress, failed);
        },
        [&](int64_t, const std::vector<int16_t>& stereo) {
            // Frame by frame, as the whole-file decode feeds the resampler.
            for (size_t at = 0; at < stereo.size(); at += frameSamples) {
                if (cancelled(progress) || !sink.shorts(stereo.data() + at, static_cast<size_t>(map.samplesPerFrame))) {
                    failed.store(true);
                    return false;
                }
            }
            return true;
        });
    if (cancelled(progress))
        return ParallelOutcome::Cancelled;
    if (!done || failed.load() || !sink.finish(result))
        return ParallelOutcome::Declined;
    return ParallelOutcome::Decoded;
}

}  // namespace

ParallelOutcome decodeSndfileInParallel(const std::string& path, int threads, DecodeProgress* progress,
                                        const std::shared_ptr<DecodedAudio>& result, InOrderSink* otherRate,
                                        GrowingMusic* growing)
{
    SF_INFO info{};
    {
        SndfilePtr probe(sf_open(path.c_str(), SFM_READ, &info));
        if (!probe)
            return ParallelOutcome::Declined;
    }
    const int64_t frames = info.frames;
    const bool resampled = info.samplerate != kMusicFrameRate;
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG || !info.seekable || (resampled && otherRate == nullptr) ||
        info.channels <= 0 || info.channels > 1024 || frames == SF_COUNT_MAX || frames < kMinParallelFrames ||
        dataChunkCutShort(path))
        return ParallelOutcome::Declined;
    if (progress != nullptr)
        progress->framesExpected.store(frames);
    if (resampled)
        return sndfileInOrder(path, info, threads, progress, result.get(), *otherRate);
    if (frames > kMaxDecodedFrames || !fitsInMemory(frames))
        return ParallelOutcome::Declined;

    StretchBuffer buffer(result, growing, progress);
    std::atomic<bool> failed{false};
    const int64_t longest = (frames + threads * kStretchesPerThread - 1) / (threads * kStretchesPerThread);
    const std::vector<int64_t> ends =
        growingStretchEnds(frames, threads, firstStretch(longest, kFirstStretchFrames), longest, kLastStretchFrames);
    inStretchesEndingAt(ends, threads, [&](int64_t first, int64_t end) {
        if (!buffer.fill(static_cast<size_t>(first) * 2, static_cast<size_t>(end - first) * 2, [&](int16_t* out) {
                return readSndfileStretch(path, info, first, end, progress, failed,
                                          [&](const float* from, int64_t at, int64_t n) {
                                              floatsToInt16(from, static_cast<size_t>(n) * 2,
                                                            out + static_cast<size_t>(at - first) * 2);
                                          });
            }))
            failed.store(true);
    }, [&] {
        if (!buffer.size(static_cast<size_t>(frames) * 2))
            failed.store(true);
    });
    if (cancelled(progress))
        return ParallelOutcome::Cancelled;
    if (failed.load())
        return ParallelOutcome::Declined;
    return ParallelOutcome::Decoded;
}

ParallelOutcome decodeMp3InParallel(const std::string& path, int threads, DecodeProgress* progress,
                                    const std::shared_ptr<DecodedAudio>& result, InOrderSink* otherRate,
                                    GrowingMusic* growing)
{
    FrameMap map;
    if (!mapFrames(path, progress, &map))
        return cancelled(progress) ? ParallelOutcome::Cancelled : ParallelOutcome::Declined;
    const int64_t count = static_cast<int64_t>(map.starts.size());
    const int64_t frames = (count - (map.tag == FirstFrameTag::Xing ? 1 : 0)) * map.samplesPerFrame;
    const bool resampled = map.rate != kMusicFrameRate;
    if (frames < kMinParallelFrames || (resampled && otherRate == nullptr))
        return ParallelOutcome::Declined;
    if (progress != nullptr)
        progress->framesExpected.store(frames);
    if (resampled)
        return mp3InOrder(path, map, threads, progress, result.get(), *otherRate);
    if (frames > kMaxDecodedFrames || !fitsInMemory(frames))
        return ParallelOutcome::Declined;

    StretchBuffer buffer(result, growing, progress);
    std::atomic<bool> failed{false};
    const int64_t dropped = map.tag == FirstFrameTag::Xing ? 1 : 0;
    // Stretches of whole blocks of 16 frames, each after the first starting its lead-in frames
    // after a block's first frame, where a decoder may start: none is decoded for the alignment.
    constexpr int64_t kStretchOffset = 1 + kMp3LeadInFrames;
    auto frameOfBlock = [&](int64_t block) {
        return block == 0 ? 0 : std::min(count, block * kMp3StartAlignment + kStretchOffset);
    };
    const int64_t blocks = (count + kMp3StartAlignment - 1) / kMp3StartAlignment;
    const int64_t pieces = threads * kMp3StretchesPerThread;
    const int64_t longest = (blocks + pieces - 1) / pieces;
    const int64_t blockFrames = kMp3StartAlignment * map.samplesPerFrame;
    const std::vector<int64_t> ends = growingStretchEnds(
        blocks, threads, firstStretch(longest, (kFirstStretchFrames + blockFrames - 1) / blockFrames), longest, 1);
    inStretchesEndingAt(ends, threads, [&](int64_t first, int64_t end) {
        const int64_t firstFrame = frameOfBlock(first);
        const int64_t endFrame = end == blocks ? count : frameOfBlock(end);
        if (firstFrame >= endFrame)
            return;
        // Output frames (after a dropped tag frame) of the stretch, in MPEG frames.
        const int64_t outFirst = std::max<int64_t>(0, firstFrame - dropped);
        const auto frameSamples = static_cast<size_t>(map.samplesPerFrame) * 2;
        if (!buffer.fill(static_cast<size_t>(outFirst) * frameSamples,
                         static_cast<size_t>(endFrame - dropped - outFirst) * frameSamples, [&](int16_t* out) {
                             return decodeFrames(path, map, firstFrame, endFrame, out, outFirst, progress, failed);
                         }))
            failed.store(true);
    }, [&] {
        if (!buffer.size(static_cast<size_t>(frames) * 2))
            failed.store(true);
    });
    if (cancelled(progress))
        return ParallelOutcome::Cancelled;
    if (failed.load())
        return ParallelOutcome::Declined;
    return ParallelOutcome::Decoded;
}

}  // namespace decoding
