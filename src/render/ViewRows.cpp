// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/ViewRows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "chart/BeatChart.h"
#include "render/Renderer.h"

namespace viewrows {

std::optional<double> arrowPosition(const BeatChart& chart, double beat)
{
    // A NaN would fail the comparison with the marker count below and run on into the
    // extrapolation, so it is turned away first, together with the infinities.
    if (!std::isfinite(beat))
        return std::nullopt;
    const std::vector<ChartObject>& beats = chart.beats;
    const double markers = static_cast<double>(beats.size());
    if (beat <= markers)
        return chart.beatToSample(beat);
    // Walks back from the last pair of markers, passing over intervals of zero or less. With
    // markers at 1000, 3000 and 3000, beat 4.5 skips the empty last interval, takes 2000 and lands
    // on 3000 + 1.5 * 2000 = 6000. With fewer than two markers the loop never runs.
    for (size_t k = beats.size(); k-- > 1;) {
        const double interval = double(beats[k].samplePos) - double(beats[k - 1].samplePos);
        if (interval > 0)
            return beats.back().samplePos + std::trunc((beat - markers) * interval);
    }
    return std::nullopt;
}

}  // namespace viewrows

namespace {

bool samePositions(const std::vector<SamplePos>& kept, const std::vector<ChartObject>& objects)
{
    if (kept.size() != objects.size())
        return false;
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i] != objects[i].samplePos)
            return false;
    return true;
}

void keepPositions(std::vector<SamplePos>& kept, const std::vector<ChartObject>& objects)
{
    kept.resize(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        kept[i] = objects[i].samplePos;
}

}  // namespace

// Sizes are compared before elements, so the indexing below stays in range.
bool ArrowPositions::unchanged(const std::vector<ChartObject>& arrows, const std::vector<ChartObject>& beats,
                               const std::vector<ChartObject>& stops, SamplePos length) const
{
    if (length != length_ || beatBits_.size() != arrows.size() || !samePositions(markers_, beats) ||
        !samePositions(stopEnds_, stops))
        return false;
    for (size_t i = 0; i < arrows.size(); ++i)
        if (beatBits_[i] != std::bit_cast<uint64_t>(arrows[i].beat))
            return false;
    return true;
}

// Only one arrow list is remembered: a call with different arrows overwrites the vector that
// earlier references point to.
const std::vector<double>& ArrowPositions::of(const BeatChart& chart, const std::vector<ChartObject>& arrows)
{
    const std::vector<ChartObject>& beats = chart.beats;
    const std::vector<ChartObject>& stops = chart.stops;
    const SamplePos length = chart.musicLength();
    if (unchanged(arrows, beats, stops, length))
        return positions_;
    keepPositions(markers_, beats);
    keepPositions(stopEnds_, stops);
    length_ = length;
    // Goes up on every rebuild, even one that ends in equal positions.
    ++generation_;
    beatBits_.resize(arrows.size());
    positions_.resize(arrows.size());
    for (size_t i = 0; i < arrows.size(); ++i) {
        beatBits_[i] = std::bit_cast<uint64_t>(arrows[i].beat);
        // An arrow without a place still takes its slot, so positions_[i] belongs to arrows[i].
        positions_[i] = viewrows::arrowPosition(chart, arrows[i].beat).value_or(std::numeric_limits<double>::quiet_NaN());
    }
    return positions_;
}
