// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the layers put things: whether a band of rows reaches into the view, and the music
// position an arrow's beat is drawn at.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "chart/ChartObject.h"

class BeatChart;

namespace viewrows {

// True when the rows from first up to (not including) last, either way round, overlap a view
// of viewHeight rows.
// (Inline: the layers ask it for every object of the song, every frame.)
inline bool reachesView(int64_t first, int64_t last, int64_t viewHeight)
{
    return std::max(first, last) > 0 && std::min(first, last) < viewHeight;
}

// ZoomView::rowOf with the zoom's cursor row and scale read once, for loops over every object of
// the song: the arithmetic inline, without a call per object, and each row the one rowOf gives.
class RowScale {
public:
    RowScale(int32_t cursorRow, int samplesPerRow)
        : cursorRow_(cursorRow)
        , samplesPerRow_(samplesPerRow)
        // Dividing by a power of two gives the very double multiplying by its reciprocal does
        // (both round the same exact value once), at a fraction of a division's cost; the
        // levels' scales are all powers of two.
        , reciprocal_(samplesPerRow > 0 && (samplesPerRow & (samplesPerRow - 1)) == 0 ? 1.0 / samplesPerRow : 0.0)
    {
    }
    int32_t rowOf(double position, SamplePos now) const
    {
        // Far-off positions only need to land far off the view, without overflowing.
        constexpr double Limit = 1 << 30;
        const double offset = reciprocal_ != 0.0 ? (position - now) * reciprocal_ : (position - now) / samplesPerRow_;
        // Limit is whole, so clamping first and truncating in the conversion is rowOf's
        // truncation and then its clamp.
        return static_cast<int32_t>(std::clamp(cursorRow_ + offset, -Limit, Limit));
    }

private:
    int32_t cursorRow_;
    int samplesPerRow_;
    double reciprocal_;
};

// The music position of an arrow at `beat` (1.0 = the first marker). Between the markers the
// music player's mapping; past the last marker the grid goes on at the tempo of the last interval
// longer than zero, so arrows left beyond the markers keep their spacing. Nothing when there is
// no such interval to go on with.
std::optional<double> arrowPosition(const BeatChart& chart, double beat);

}  // namespace viewrows

// The music positions of a difficulty's arrows (NaN where an arrow has no place), kept from frame
// to frame: they depend only on the beat grid (markers, stop ends, music length) and the arrows'
// beats, not on the music position, so they are worked out again only when one of those changed.
class ArrowPositions {
public:
    const std::vector<double>& of(const BeatChart& chart, const std::vector<ChartObject>& arrows);
    // Counts the times the positions were worked out again: what is learnt from them is kept
    // while it stays the same.
    uint64_t generation() const { return generation_; }

private:
    bool unchanged(const std::vector<ChartObject>& arrows, const std::vector<ChartObject>& beats,
                   const std::vector<ChartObject>& stops, SamplePos length) const;

    std::vector<SamplePos> markers_;
    std::vector<SamplePos> stopEnds_;
    std::vector<uint64_t> beatBits_;  // compared bit for bit, so a NaN beat matches itself
    SamplePos length_ = -1;
    std::vector<double> positions_;
    uint64_t generation_ = 0;
};
