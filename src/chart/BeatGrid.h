// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The arithmetic between sample positions and beat numbers, as pure functions over the beat
// markers, the arrow stops and the length of the music. MusicPlayer's beat operations delegate
// here, so the rules can be tested as tables.
//
// Marker k (in list order, counted from 0) is beat k + 1. Between two markers the beat grows
// with the time that moves the arrows, linearly or along the interval's tempo profile: an arrow stop is a pause of the arrow scroll, so
// while a stop inside a marker interval lasts the beat stands still at the stop's beat, and the
// interval's beats are spread over its moving time (its length less the stop time inside it).
// An interval without stops, or one that stops cover wholly, is plain linear.
//
// The lists are read in their stored order and are not assumed sorted: while a drag moves
// markers or stop ends they may be out of order until the chart is tidied on release.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/ChartObject.h"
#include "chart/TempoProfile.h"

// Sample positions read in place, from a plain array or from the samplePos of chart records.
class PositionList {
public:
    PositionList() = default;
    PositionList(const std::vector<SamplePos>& positions)
        : first_(reinterpret_cast<const unsigned char*>(positions.data())), count_(positions.size())
    {
    }
    PositionList(const std::vector<ChartObject>& objects)
        : first_(objects.empty() ? nullptr
                                 : reinterpret_cast<const unsigned char*>(&objects.front().samplePos)),
          count_(objects.size()), stride_(sizeof(ChartObject))
    {
    }

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    SamplePos operator[](size_t i) const { return *reinterpret_cast<const SamplePos*>(first_ + i * stride_); }

private:
    const unsigned char* first_ = nullptr;
    size_t count_ = 0;
    size_t stride_ = sizeof(SamplePos);
};

// The tempo profile of each marker's interval, read in place from the markers' records and the
// chart's table; none (an even tempo) without a table.
class ProfileList {
public:
    ProfileList() = default;
    ProfileList(const std::vector<ChartObject>& markers, const std::vector<TempoProfile>& table)
        : markers_(markers.empty() ? nullptr : markers.data()), count_(markers.size()), table_(&table)
    {
    }

    // The profile of the interval from marker `i` to the next; nullptr when its tempo is even.
    const TempoProfile* of(size_t i) const
    {
        if (table_ == nullptr || i >= count_)
            return nullptr;
        const uint32_t index = markers_[i].tempoProfile;
        if (index == 0 || index >= table_->size() || (*table_)[index].even())
            return nullptr;
        return &(*table_)[index];
    }
    bool any() const { return table_ != nullptr && table_->size() > 1; }

private:
    const ChartObject* markers_ = nullptr;
    size_t count_ = 0;
    const std::vector<TempoProfile>* table_ = nullptr;
};

struct BeatGrid {
    PositionList markers;
    // Stop ends in pairs: ends 2i and 2i + 1 are one stop's start and end. An unpaired last end
    // (possible only in the middle of an edit) is ignored.
    PositionList stopEnds;
    SamplePos length = 0;
    ProfileList profiles = {};
};

namespace beatgrid {

using ::SecondsPerSample;

// Beat number at a position: 0 before the first marker (and without markers), the marker count
// from the last marker on.
double beatAt(const BeatGrid& grid, uint32_t position);

// BPM of the marker interval around a position (of its moving time); 0 before the first and from
// the last marker on.
double tempoAt(const BeatGrid& grid, uint32_t position);

// The position a seek to a beat number goes to, extending the scale before the first marker
// (beats 0..1 over 0..first) and after the last (n..n+1 over last..length, the length from n+1
// on). May be negative (a negative beat), which a seek ignores. None with fewer than two markers
// or a beat that is not a number.
std::optional<int64_t> seekTargetOfBeat(const BeatGrid& grid, double beat);

// Sample position of a beat number between the first and the last marker; -1 outside 1..n.
int32_t sampleOfBeat(const BeatGrid& grid, double beat);

// Beat number of the grid point (divisions per beat) nearest a position; a tie goes to the later
// point. The stretch before the first marker counts as beats 0..1 and the one after the last as
// n..n+1. 0 with fewer than two markers; divisions 0 gives the position's unsnapped beat.
double nearestGridBeat(const BeatGrid& grid, SamplePos position, uint32_t divisions);

// The time that carries the beats of the interval from marker `first` to the next: its length
// less the stop time inside it, or its whole length when stops cover it. A song file's tempo for
// the interval is 60 / (this / 44100).
int64_t movingTimeOf(const BeatGrid& grid, size_t first);

// Lowest and highest BPM over the marker intervals; 65536 and 0 when there is no interval.
// Equal neighbouring markers count as one.
double lowestTempo(const BeatGrid& grid);
double highestTempo(const BeatGrid& grid);

// "h:mm:ss:mmm" of a position.
std::string normalTimeText(SamplePos position);

// A span of stopped time, from < to.
struct StopSpan {
    int64_t from;
    int64_t to;
};

}  // namespace beatgrid

// A grid prepared for many conversions at once, such as placing a frame's arrows: the markers are
// copied and the stops ordered and merged once, so that each conversion finds its interval's
// stops by a binary search instead of a look at every stop. Its results are exactly those of
// beatgrid::sampleOfBeat on the grid it was made from; it does not follow later changes.
class BeatTimeline {
public:
    explicit BeatTimeline(const BeatGrid& grid);
    int32_t sampleOfBeat(double beat) const;

private:
    std::vector<SamplePos> markers_;
    std::vector<const TempoProfile*> profiles_; // empty when every interval's tempo is even
    std::vector<beatgrid::StopSpan> stops_;
};
