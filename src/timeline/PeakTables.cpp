// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline/PeakTables.h"

#include "timeline/AudioDecoder.h"
#include "timeline/WorkerThreads.h"

#include <algorithm>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Levels 1 and 2 come from the samples in one pass; levels 3..5 are each built from the level
// below: a group of 8 entries of level L covers exactly one group of level L + 1. Since v / 256
// toward zero never changes the order of two values, and every stored minimum already includes
// the starting 0, the minimum of the eight lower minimums is the running minimum over the group's
// frames (likewise the maximum), and whole groups of a level exist exactly where whole groups
// below them do.

namespace {

int8_t toPeak(int16_t sample) { return static_cast<int8_t>(sample / 256); }

// The tables one pass over the samples fills.
struct LowLevels {
    int8_t* minLeft;
    int8_t* minRight;
    int8_t* maxLeft;
    int8_t* maxRight;
    uint16_t* squareLeft;
    uint16_t* squareRight;
};

// Frames [first, last) of the buffer, `first` at a group boundary; a last partial group gives no
// level-2 entry.
void lowLevelsScalar(const int16_t* samples, size_t first, size_t last, const LowLevels& out)
{
    for (size_t base = first; base < last; base += 8) {
        const size_t end = std::min(base + 8, last);
        int8_t loL = 0, loR = 0, hiL = 0, hiR = 0;
        int sumL = 0, sumR = 0;
        for (size_t i = base; i < end; ++i) {
            const int8_t l = toPeak(samples[2 * i]);
            const int8_t r = toPeak(samples[2 * i + 1]);
            loL = std::min(loL, l);
            loR = std::min(loR, r);
            hiL = std::max(hiL, l);
            hiR = std::max(hiR, r);
            sumL += l * l;
            sumR += r * r;
        }
        if (end - base == 8) {
            const size_t g = base / 8;
            out.minLeft[g] = loL;
            out.minRight[g] = loR;
            out.maxLeft[g] = hiL;
            out.maxRight[g] = hiR;
            out.squareLeft[g] = static_cast<uint16_t>(sumL / 8);
            out.squareRight[g] = static_cast<uint16_t>(sumR / 8);
        }
    }
}

#if defined(__SSE2__)

// v / 256 toward zero in each 16-bit lane: negative values get 255 added before the shift.
__m128i peakLanes(__m128i v)
{
    const __m128i bias = _mm_and_si128(_mm_srai_epi16(v, 15), _mm_set1_epi16(255));
    return _mm_srai_epi16(_mm_add_epi16(v, bias), 8);
}

// Two groups of eight frames (four registers of interleaved left/right lanes) reduced to one
// register whose 16-bit lanes 0, 1 hold the first group's left and right and lanes 4, 5 the
// second group's.
template <typename Op>
__m128i reduceGroups(__m128i a, __m128i b, __m128i c, __m128i d, Op op)
{
    const __m128i first = op(a, b);
    const __m128i second = op(c, d);
    __m128i m = op(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second));
    m = op(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    return op(m, _mm_setzero_si128());
}

// The sums of squares of one group of eight frames (two registers of interleaved lanes): lane 0
// the left channel's, lane 1 the right's.
__m128i squareSums(__m128i a, __m128i b)
{
    // Left, left, right, right in each half, so that each multiply-add pairs one channel.
    auto pairChannels = [](__m128i v) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 1, 2, 0)), _MM_SHUFFLE(3, 1, 2, 0));
    };
    const __m128i qa = pairChannels(a);
    const __m128i qb = pairChannels(b);
    const __m128i sums = _mm_add_epi32(_mm_madd_epi16(qa, qa), _mm_madd_epi16(qb, qb));
    return _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2)));
}

void storeSquares(const LowLevels& out, size_t g, __m128i sums)
{
    out.squareLeft[g] = static_cast<uint16_t>(_mm_cvtsi128_si32(sums) / 8);
    out.squareRight[g] = static_cast<uint16_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(sums, 1)) / 8);
}

// Sixteen frames at a time: the two level-2 groups they hold.
size_t lowLevelsSse2(const int16_t* samples, size_t frames, const LowLevels& out)
{
    const size_t blocks = frames / 16;
    for (size_t b = 0; b < blocks; ++b) {
        const auto* in = reinterpret_cast<const __m128i*>(samples + b * 32);
        const __m128i p0 = peakLanes(_mm_loadu_si128(in));
        const __m128i p1 = peakLanes(_mm_loadu_si128(in + 1));
        const __m128i p2 = peakLanes(_mm_loadu_si128(in + 2));
        const __m128i p3 = peakLanes(_mm_loadu_si128(in + 3));

        const __m128i lo = reduceGroups(p0, p1, p2, p3, [](__m128i x, __m128i y) { return _mm_min_epi16(x, y); });
        const __m128i hi = reduceGroups(p0, p1, p2, p3, [](__m128i x, __m128i y) { return _mm_max_epi16(x, y); });
        const size_t g = b * 2;
        out.minLeft[g] = static_cast<int8_t>(_mm_extract_epi16(lo, 0));
        out.minRight[g] = static_cast<int8_t>(_mm_extract_epi16(lo, 1));
        out.minLeft[g + 1] = static_cast<int8_t>(_mm_extract_epi16(lo, 4));
        out.minRight[g + 1] = static_cast<int8_t>(_mm_extract_epi16(lo, 5));
        out.maxLeft[g] = static_cast<int8_t>(_mm_extract_epi16(hi, 0));
        out.maxRight[g] = static_cast<int8_t>(_mm_extract_epi16(hi, 1));
        out.maxLeft[g + 1] = static_cast<int8_t>(_mm_extract_epi16(hi, 4));
        out.maxRight[g + 1] = static_cast<int8_t>(_mm_extract_epi16(hi, 5));
        storeSquares(out, g, squareSums(p0, p1));
        storeSquares(out, g + 1, squareSums(p2, p3));
    }
    return blocks * 16;
}

#endif

void buildLowLevels(const int16_t* samples, size_t frames, const LowLevels& out)
{
    size_t done = 0;
#if defined(__SSE2__)
    done = lowLevelsSse2(samples, frames, out);
#endif
    lowLevelsScalar(samples, done, frames, out);
}

// Folds groups [from, to) of 8 values of `lowMin` / `lowMax` into the same entries of `min` /
// `max` (sized already), with running values starting at 0.
void foldGroups(const std::vector<int8_t>& lowMin, const std::vector<int8_t>& lowMax, std::vector<int8_t>& min,
                std::vector<int8_t>& max, size_t from, size_t to)
{
    for (size_t g = from; g < to; ++g) {
        int8_t lo = 0;
        int8_t hi = 0;
        for (size_t i = g * 8; i < g * 8 + 8; ++i) {
            lo = std::min(lo, lowMin[i]);
            hi = std::max(hi, lowMax[i]);
        }
        min[g] = lo;
        max[g] = hi;
    }
}

// Means of groups [from, to) of 8 mean squares, rounded down, into `out` (sized already).
void foldSquares(const std::vector<uint16_t>& low, std::vector<uint16_t>& out, size_t from, size_t to)
{
    for (size_t g = from; g < to; ++g) {
        uint32_t sum = 0;
        for (size_t i = g * 8; i < g * 8 + 8; ++i)
            sum += low[i];
        out[g] = static_cast<uint16_t>(sum / 8);
    }
}

}  // namespace

// Stamps are drawn from one count for all tables, so tables made where others were get new ones.
void PeakTables::restamp()
{
    static std::atomic<uint64_t> stamps{0};
    stamp_.store(stamps.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_release);
}

void PeakTables::build(const DecodedAudio& audio) { build(audio, 1); }

void PeakTables::build(const DecodedAudio& audio, int threads)
{
    prepare(audio);
    const size_t frames = static_cast<size_t>(frames_);
    // Stretches of whole 16-frame blocks, so that every level-2 group lies in one stretch.
    const size_t stretches = static_cast<size_t>(std::clamp(threads, 1, 16));
    const size_t each = (frames / stretches + 15) / 16 * 16;
    auto buildStretch = [&](size_t first) { buildLevel2(first, std::min(each, frames - first)); };
    decoding::WorkerThreads others;
    size_t first = each;
    for (; each > 0 && first < frames; first += each) {
        // Without a thread to be had (or the memory for one), the rest is built here.
        if (others.start(1, [&buildStretch, first] { buildStretch(first); }) == 0)
            break;
    }
    for (; each > 0 && first < frames; first += each)
        buildStretch(first);
    buildStretch(0);
    others.joinAndRethrow();
    foldUpTo(0, frames_);
    ready_.store(frames_, std::memory_order_release);
    restamp();
}

void PeakTables::sizeFor(int64_t frames)
{
    for (int level = 2; level <= kLevels; ++level) {
        const auto entries = static_cast<size_t>(frames / framesPerEntry(level));
        for (Channel channel : {Channel::Left, Channel::Right}) {
            tables_[static_cast<size_t>(minTable(level, channel) - 1)].resize(entries);
            tables_[static_cast<size_t>(maxTable(level, channel) - 1)].resize(entries);
            meanSquares_[static_cast<size_t>(2 * (level - 2)) + static_cast<size_t>(channel)].resize(entries);
        }
    }
}

void PeakTables::presize(int64_t frames)
{
    clear();
    sizeFor(frames);
    presized_ = frames;
    restamp();
}

void PeakTables::prepare(const DecodedAudio& audio)
{
    const int64_t frames = audio.frames();
    if (presized_ != frames || frames_ != 0) {
        clear();
        sizeFor(frames);
    }
    presized_ = 0;
    samples_ = audio.samples.data();
    frames_ = frames;
    restamp();
}

void PeakTables::extendTo(int64_t frames)
{
    const int64_t from = ready_.load(std::memory_order_relaxed);
    const int64_t to = std::min(frames, frames_);
    if (to <= from)
        return;
    const auto firstGroup = static_cast<size_t>(from / 8);
    const auto endGroup = static_cast<size_t>(to / 8);
    // Whole groups only: a group cut by `from` was not built before, and one cut by `to` is not now.
    buildLevel2(firstGroup * 8, (endGroup - firstGroup) * 8);
    foldUpTo(from, to);
    ready_.store(to, std::memory_order_release);
    // After the count, so a reader that sees the new stamp sees the new entries.
    restamp();
}

void PeakTables::buildLevel2(size_t first, size_t frames)
{
    const size_t group = first / 8;
    buildLowLevels(samples_ + first * 2, frames,
                   LowLevels{writableTable(minTable(2, Channel::Left)).data() + group,
                             writableTable(minTable(2, Channel::Right)).data() + group,
                             writableTable(maxTable(2, Channel::Left)).data() + group,
                             writableTable(maxTable(2, Channel::Right)).data() + group, meanSquares_[0].data() + group,
                             meanSquares_[1].data() + group});
}

void PeakTables::foldUpTo(int64_t from, int64_t to)
{
    // An entry of a level is whole once the frames up to its end are: floor(floor(n / 8^k) / 8)
    // is floor(n / 8^(k+1)), so the entries below are there for every entry folded.
    for (int level = 3; level <= kLevels; ++level) {
        const auto first = static_cast<size_t>(from / framesPerEntry(level));
        const auto end = static_cast<size_t>(to / framesPerEntry(level));
        for (Channel channel : {Channel::Left, Channel::Right}) {
            foldGroups(table(minTable(level - 1, channel)), table(maxTable(level - 1, channel)),
                       writableTable(minTable(level, channel)), writableTable(maxTable(level, channel)), first, end);
            const size_t index = static_cast<size_t>(2 * (level - 2)) + static_cast<size_t>(channel);
            foldSquares(meanSquares_[index - 2], meanSquares_[index], first, end);
        }
    }
    const auto first = static_cast<size_t>(from / framesPerEntry(3));
    const auto end = static_cast<size_t>(to / framesPerEntry(3));
    int loudest = loudestPeak_.load(std::memory_order_relaxed);
    for (Channel channel : {Channel::Left, Channel::Right}) {
        const std::vector<int8_t>& lows = table(minTable(3, channel));
        const std::vector<int8_t>& highs = table(maxTable(3, channel));
        for (size_t k = first; k < end; ++k)
            loudest = std::max({loudest, -int{lows[k]}, int{highs[k]}});
    }
    loudestPeak_.store(loudest, std::memory_order_relaxed);
}

PeakTables::PeakTables(PeakTables&& other) noexcept { *this = std::move(other); }

PeakTables& PeakTables::operator=(PeakTables&& other) noexcept
{
    if (this == &other)
        return *this;
    tables_ = std::move(other.tables_);
    meanSquares_ = std::move(other.meanSquares_);
    loudestPeak_.store(other.loudestPeak_.load());
    samples_ = other.samples_;
    frames_ = other.frames_;
    presized_ = other.presized_;
    ready_.store(other.ready_.load());
    restamp();
    other.clear();
    return *this;
}

void PeakTables::clear()
{
    for (std::vector<int8_t>& table : tables_) {
        std::vector<int8_t>().swap(table);
    }
    for (std::vector<uint16_t>& squares : meanSquares_)
        std::vector<uint16_t>().swap(squares);
    loudestPeak_.store(0);
    samples_ = nullptr;
    frames_ = 0;
    presized_ = 0;
    ready_.store(0);
    restamp();
}

int64_t PeakTables::entryCount(int level) const
{
    if (level < 1 || level > kLevels) {
        return 0;
    }
    if (level == 1) {
        return frames_;
    }
    return static_cast<int64_t>(table(minTable(level, Channel::Left)).size());
}

int64_t PeakTables::readyEntries(int level) const
{
    if (level < 1 || level > kLevels)
        return 0;
    return readyFrames() / framesPerEntry(level);
}

size_t PeakTables::tableBytes() const
{
    size_t bytes = 0;
    for (const std::vector<int8_t>& table : tables_) {
        bytes += table.size();
    }
    return bytes;
}

int PeakTables::levelFor(int64_t count)
{
    int level = kLevels;
    while (level > 1 && framesPerEntry(level) > count)
        --level;
    return level;
}

std::optional<PeakTables::Span> PeakTables::span(Channel channel, int64_t first, int64_t count) const
{
    const int level = levelFor(count);
    const int64_t size = framesPerEntry(level);
    const int64_t entries = readyEntries(level);
    if (first < 0 || count < 1 || first / size >= entries)
        return std::nullopt;
    const int64_t from = first / size;
    const int64_t to = std::clamp((first + count) / size, from + 1, entries);
    Span out;
    uint64_t squares = 0;
    for (int64_t k = from; k < to; ++k) {
        out.min = std::min(out.min, minAt(level, channel, k));
        out.max = std::max(out.max, maxAt(level, channel, k));
        squares += meanSquareAt(level, channel, k);
    }
    out.meanSquare = static_cast<uint16_t>(squares / static_cast<uint64_t>(to - from));
    return out;
}

size_t PeakTables::meanSquareBytes() const
{
    size_t bytes = 0;
    for (const std::vector<uint16_t>& squares : meanSquares_)
        bytes += squares.size() * sizeof(uint16_t);
    return bytes;
}

std::optional<PeakTables::Peak> PeakTables::peak(int level, Channel channel, int64_t k) const
{
    if (k < 0 || k >= readyEntries(level)) {
        return std::nullopt;
    }
    return Peak{minAt(level, channel, k), maxAt(level, channel, k)};
}
