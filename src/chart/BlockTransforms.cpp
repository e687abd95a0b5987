// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/BlockTransforms.h"

#include <cmath>
#include <random>

#include "chart/BeatChart.h"
#include "chart/SnapColourRule.h"

namespace blocktransform {

namespace {

// Grid points reached by adding steps carry rounding; a hair's breadth past an edge still fits.
constexpr double EdgeTolerance = 1e-9;
// The finest grid the colours know, so an arrow gets the colour of the coarsest value it sits on.
constexpr int64_t FinestDivisions = 48;

bool chosen(const ChartObject& arrow) { return arrow.selected && arrow.visible; }

void placeAt(ChartObject& arrow, double beat)
{
    arrow.beat = beat;
    arrow.snapColour = snapColourFor(FinestDivisions, beat);
}

void tidy(BeatChart& chart)
{
    chart.normalize();
    chart.noteEdit(false);
}

}  // namespace

ColumnMap shuffledColumns(uint32_t seed)
{
    // mt19937's output is fixed by the standard; the shuffle is written out here because
    // std::shuffle differs between libraries.
    std::mt19937 random(seed);
    ColumnMap map = {0, 1, 2, 3};
    do {
        for (int32_t i = 3; i > 0; --i)
            std::swap(map[static_cast<size_t>(i)], map[random() % static_cast<uint32_t>(i + 1)]);
    } while (map == ColumnMap{0, 1, 2, 3});
    return map;
}

size_t selectedCount(const BeatChart& chart)
{
    size_t count = 0;
    for (const ChartObject& arrow : chart.currentArrows())
        count += chosen(arrow) ? 1 : 0;
    return count;
}

bool moveSelected(BeatChart& chart, double beats)
{
    const double last = static_cast<double>(chart.beats.size());
    for (const ChartObject& arrow : chart.currentArrows()) {
        if (!chosen(arrow))
            continue;
        const double moved = arrow.beat + beats;
        if (!(moved >= 1.0 - EdgeTolerance && moved <= last + EdgeTolerance))
            return false;
    }
    for (ChartObject& arrow : chart.currentArrows())
        if (chosen(arrow))
            placeAt(arrow, arrow.beat + beats);
    tidy(chart);
    return true;
}

void remapSelected(BeatChart& chart, const ColumnMap& map)
{
    for (ChartObject& arrow : chart.currentArrows()) {
        if (!chosen(arrow) || arrow.column < 0 || arrow.column > 3)
            continue;
        const int32_t column = map[static_cast<size_t>(arrow.column)];
        // Moving sideways keeps the arrow's row; its rectangle follows its column.
        arrow.left += (column - arrow.column) * 70;
        arrow.right += (column - arrow.column) * 70;
        arrow.column = column;
    }
    tidy(chart);
}

void quantizeSelected(BeatChart& chart, uint32_t divisions)
{
    if (divisions == 0)
        return;
    const double n = static_cast<double>(divisions);
    for (ChartObject& arrow : chart.currentArrows())
        if (chosen(arrow))
            placeAt(arrow, 1.0 + std::round((arrow.beat - 1.0) * n) / n);
    tidy(chart);
}

}  // namespace blocktransform
