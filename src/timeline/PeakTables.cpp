#include "timeline/PeakTables.h"

#include "timeline/AudioDecoder.h"

#include <algorithm>

// Each level is built from the one below: a group of 8 entries of level L covers exactly one
// group of level L + 1. Since v / 256 toward zero never changes the order of two values, and every
// stored minimum already includes the starting 0, the minimum of the eight lower minimums is the
// running minimum over the group's frames (likewise the maximum), and whole groups of a level
// exist exactly where whole groups below them do.

namespace {

int8_t toPeak(int16_t sample) { return static_cast<int8_t>(sample / 256); }

// Folds groups of `width` values of `lowMin` / `lowMax` into `min` / `max` (appended), with
// running values starting at 0; a last partial group is dropped.
void foldGroups(const std::vector<int8_t>& lowMin, const std::vector<int8_t>& lowMax, size_t width,
                std::vector<int8_t>& min, std::vector<int8_t>& max)
{
    const size_t groups = lowMin.size() / width;
    min.resize(groups);
    max.resize(groups);
    for (size_t g = 0; g < groups; ++g) {
        int8_t lo = 0;
        int8_t hi = 0;
        const size_t base = g * width;
        for (size_t i = 0; i < width; ++i) {
            lo = std::min(lo, lowMin[base + i]);
            hi = std::max(hi, lowMax[base + i]);
        }
        min[g] = lo;
        max[g] = hi;
    }
}

}  // namespace

void PeakTables::build(const DecodedAudio& audio)
{
    clear();
    const size_t frames = static_cast<size_t>(audio.frames());
    std::vector<int8_t>& left = tables_[0];
    std::vector<int8_t>& right = tables_[1];
    left.resize(frames);
    right.resize(frames);
    const int16_t* samples = audio.samples.data();
    for (size_t i = 0; i < frames; ++i) {
        left[i] = toPeak(samples[2 * i]);
        right[i] = toPeak(samples[2 * i + 1]);
    }

    // Level 2 from the samples; levels 3..5 from the level below.
    for (int level = 2; level <= kLevels; ++level) {
        for (Channel channel : {Channel::Left, Channel::Right}) {
            const int low = level - 1;
            std::vector<int8_t>& min = tables_[static_cast<size_t>(minTable(level, channel) - 1)];
            std::vector<int8_t>& max = tables_[static_cast<size_t>(maxTable(level, channel) - 1)];
            foldGroups(table(minTable(low, channel)), table(maxTable(low, channel)), 8, min, max);
        }
    }
}

void PeakTables::clear()
{
    for (std::vector<int8_t>& table : tables_) {
        std::vector<int8_t>().swap(table);
    }
}

int64_t PeakTables::entryCount(int level) const
{
    if (level < 1 || level > kLevels) {
        return 0;
    }
    return static_cast<int64_t>(table(minTable(level, Channel::Left)).size());
}

std::optional<PeakTables::Peak> PeakTables::peak(int level, Channel channel, int64_t k) const
{
    if (k < 0 || k >= entryCount(level)) {
        return std::nullopt;
    }
    return Peak{minAt(level, channel, k), maxAt(level, channel, k)};
}
