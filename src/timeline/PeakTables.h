// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The waveform's amplitude tables: eighteen signed 8-bit tables, one set per zoom level, built
// once from the decoded music so that the edit view reads one entry per screen row.
//
// Level 1 is every frame's left and right sample, read from the decoded buffer itself (a copy
// would cost half as much memory again as the music); levels 2 to 5 hold, per group of 8, 64,
// 512 and 4096 frames, each channel's minimum and maximum, about a seventh of the buffer. Values are the 16-bit samples
// divided by 256, rounded toward zero. A group's running minimum and maximum start at 0, so a minimum is never above 0
// and a maximum never below it. A last group with fewer frames is not stored: level S holds floor(N / S) entries for N
// frames.
//
// Beside the peaks, each level 2..5 keeps the loudness of its groups per channel: the mean
// square of the same 8-bit values (0..16384; a level's entry is the mean of the eight entries
// below it, rounded down), so the waveform can draw its louder core inside the peaks. They cost
// a quarter of the peaks' bytes again.
//
// The tables can also be built over music that is still decoding (timeline/GrowingMusic.h): sized
// for the whole buffer first, then filled over the frames from its start as they are written.
// The entries over the first readyFrames() frames are then those of the whole build, and once
// ready to the end the tables are the whole build's, bit for bit. One thread builds while others
// read: readers see only entries below the ready count.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct DecodedAudio;

class PeakTables {
public:
    static constexpr int kLevels = 5;
    static constexpr int kTableCount = 18;
    enum class Channel { Left, Right };
    struct Peak {
        int8_t min = 0;
        int8_t max = 0;
    };

    // Frames per entry of zoom level 1..5: 1, 8, 64, 512, 4096.
    static constexpr int64_t framesPerEntry(int level) { return int64_t(1) << (3 * (level - 1)); }

    // Replaces the tables with those of `audio`, which level 1 reads: it must stay until the
    // next build or clear.
    void build(const DecodedAudio& audio);
    // The same tables, the pass over the samples shared out among `threads` threads.
    void build(const DecodedAudio& audio, int threads);
    // Sizes the tables for all of `audio`, which level 1 reads, with no frame of it ready; the
    // buffer's length must not change afterwards.
    void prepare(const DecodedAudio& audio);
    // Sizes the tables for music of `frames` frames not yet there (still empty()): a prepare for
    // a buffer of that length then only takes the buffer. The tables of a long song take tens of
    // megabytes, which so can be had while the music's own buffer is sized.
    void presize(int64_t frames);
    // Builds the entries over frames [readyFrames(), frames) of the prepared buffer, which must be
    // written up to there, and then counts them ready.
    void extendTo(int64_t frames);
    // Frames from the start whose entries are built: all of them after build().
    int64_t readyFrames() const { return ready_.load(std::memory_order_acquire); }
    // Changes whenever the entries do (a build, a clear, a move, each extension), to a value no
    // other tables ever had: a reader that finds the same stamp again may keep what it read.
    uint64_t stamp() const { return stamp_.load(std::memory_order_acquire); }

    // Empties all tables, frees their memory and lets go of the buffer.
    void clear();
    bool empty() const { return frames_ == 0; }

    PeakTables() { restamp(); }
    // Not while another thread extends either of them.
    PeakTables(PeakTables&& other) noexcept;
    PeakTables& operator=(PeakTables&& other) noexcept;

    // Entries of zoom level 1..5 (0 for a level out of range), over the whole buffer.
    int64_t entryCount(int level) const;
    // Those of them built so far.
    int64_t readyEntries(int level) const;
    // Entry k of a level for one channel; nullopt when the level or k is out of range or not yet
    // built (no waveform on that row). At level 1 minimum and maximum are both the sample value.
    std::optional<Peak> peak(int level, Channel channel, int64_t k) const;
    // Unchecked reads for drawing loops that have checked k against entryCount(level).
    int8_t minAt(int level, Channel channel, int64_t k) const
    {
        return level == 1 ? sampleAt(channel, k) : table(minTable(level, channel))[k];
    }
    int8_t maxAt(int level, Channel channel, int64_t k) const
    {
        return level == 1 ? sampleAt(channel, k) : table(maxTable(level, channel))[k];
    }

    // The mean square of entry k (at level 1 the square of the sample), for drawing loops
    // that have checked k.
    uint16_t meanSquareAt(int level, Channel channel, int64_t k) const
    {
        if (level == 1) {
            const int value = samples_[static_cast<size_t>(k) * 2 + static_cast<size_t>(channel)] / 256;
            return static_cast<uint16_t>(value * value);
        }
        return meanSquares_[static_cast<size_t>(2 * (level - 2)) + static_cast<size_t>(channel)][k];
    }
    // What a screen row of any zoom shows: the peaks and the mean square of the frames
    // first..first+count-1, read from the coarsest level whose entries are no longer than
    // `count` frames (its entries from the one holding `first` up to, not including, the one
    // holding first+count; at a level's own size exactly one entry). Nothing when the frames
    // lie before 0 or past the built entries; cut to them otherwise.
    struct Span {
        int8_t min = 0;
        int8_t max = 0;
        uint16_t meanSquare = 0;
    };
    static int levelFor(int64_t count);
    std::optional<Span> span(Channel channel, int64_t first, int64_t count) const;
    // The largest distance from the centre any built peak of level 3 reaches (0..128).
    int loudestPeak() const { return loudestPeak_.load(std::memory_order_relaxed); }

    // Table 3..18 in the documented order: per level 2..5 the left minimum, right minimum, left
    // maximum, right maximum. Tables 1 and 2 (level 1) are not stored and stay empty.
    const std::vector<int8_t>& table(int number) const { return tables_[static_cast<size_t>(number - 1)]; }
    // The bytes the stored tables hold, and those of the mean squares.
    size_t tableBytes() const;
    size_t meanSquareBytes() const;

private:
    static int minTable(int level, Channel channel)
    {
        return level == 1 ? 1 + static_cast<int>(channel) : 3 + 4 * (level - 2) + static_cast<int>(channel);
    }
    static int maxTable(int level, Channel channel)
    {
        return level == 1 ? 1 + static_cast<int>(channel) : 5 + 4 * (level - 2) + static_cast<int>(channel);
    }

    void sizeFor(int64_t frames);
    // Level 2 over `frames` frames from `first` (a multiple of 8), of the prepared buffer.
    void buildLevel2(size_t first, size_t frames);
    std::vector<int8_t>& writableTable(int number) { return tables_[static_cast<size_t>(number - 1)]; }
    // Levels 3..5 and the loudest peak over frames [from, to), the levels below built there.
    void foldUpTo(int64_t from, int64_t to);

    int8_t sampleAt(Channel channel, int64_t k) const
    {
        return static_cast<int8_t>(samples_[static_cast<size_t>(k) * 2 + static_cast<size_t>(channel)] / 256);
    }

    std::array<std::vector<int8_t>, kTableCount> tables_;
    // Levels 2..5, left then right.
    std::array<std::vector<uint16_t>, 8> meanSquares_;
    std::atomic<int> loudestPeak_{0};
    const int16_t* samples_ = nullptr;
    int64_t frames_ = 0;
    // The frames the tables are sized for before prepare() (0: none).
    int64_t presized_ = 0;
    std::atomic<int64_t> ready_{0};
    std::atomic<uint64_t> stamp_;
    void restamp();
};
