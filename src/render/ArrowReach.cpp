// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/ArrowReach.h"

#include <algorithm>
#include <cmath>

namespace {

// Rows past the view's edges an arrow's drawing can still touch it from: half a full-size head, a
// body drawn up to 64 rows past the view and its end cap, with room to spare.
constexpr double Reach = 128;

}  // namespace

void ArrowReach::learn(const std::vector<ChartObject>& arrows, const std::vector<double>& positions,
                       const std::vector<double>& endPositions)
{
    const size_t count = arrows.size();
    latestSoFar_.resize(count);
    earliestFrom_.resize(count);
    longestBody_ = 0;
    endless_ = false;
    double latest = -INFINITY;
    for (size_t i = 0; i < count; ++i) {
        if (!std::isnan(positions[i]))
            latest = std::max(latest, positions[i]);
        latestSoFar_[i] = latest;
        if (!arrows[i].hasEnd() || std::isnan(positions[i]) || i >= endPositions.size())
            continue;
        if (std::isnan(endPositions[i]))
            endless_ = true;
        else
            longestBody_ = std::max(longestBody_, std::abs(endPositions[i] - positions[i]));
    }
    double earliest = INFINITY;
    for (size_t i = count; i-- > 0;) {
        if (!std::isnan(positions[i]))
            earliest = std::min(earliest, positions[i]);
        earliestFrom_[i] = earliest;
    }
}

ArrowReach::Range ArrowReach::reaching(const viewrows::RowScale& scale, SamplePos now, int32_t viewHeight,
                                       int samplesPerRow) const
{
    const double bodyRows = std::ceil(longestBody_ / std::max(samplesPerRow, 1)) + 2;
    const double from = endless_ ? -INFINITY : -Reach - bodyRows;
    const double to = double(viewHeight) + Reach + bodyRows;
    // Rows grow with positions, so along both lists.
    const auto rowOf = [&](double position) { return double(scale.rowOf(position, now)); };
    const auto first = std::partition_point(latestSoFar_.begin(), latestSoFar_.end(),
                                            [&](double latest) { return rowOf(latest) < from; });
    const size_t start = static_cast<size_t>(first - latestSoFar_.begin());
    const auto last = std::partition_point(earliestFrom_.begin() + static_cast<ptrdiff_t>(start), earliestFrom_.end(),
                                           [&](double earliest) { return rowOf(earliest) < to; });
    return {start, std::max(start, static_cast<size_t>(last - earliestFrom_.begin()))};
}
