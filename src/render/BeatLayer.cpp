// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/BeatLayer.h"

#include <cstdlib>
#include <limits>
#include <vector>

#include "chart/BeatChart.h"
#include "document/MusicPlayer.h"
#include "document/ZoomView.h"
#include "render/Renderer.h"
#include "render/ViewRows.h"

BeatLayer::BeatLayer(Renderer& renderer, BeatChart& chart, const ZoomView& zoom, const MusicPlayer& music)
    : renderer_(renderer)
    , chart_(chart)
    , zoom_(zoom)
    , music_(music)
{
}

namespace {

bool isMeasure(size_t index) { return index % 4 == 0; }

}  // namespace

// Every marker's rectangle follows the music, on screen or not, so the mouse finds it; only
// the markers that reach into the view, and not crowded out by their neighbours, are drawn.
bool BeatLayer::draw()
{
    if (!chart_.layerShown(ObjectKind::Beat))
        return true;
    Renderer* renderer = &renderer_;
    const ZoomView* zoom = &zoom_;
    // The position is read once, so the whole layer stands on one instant of the music.
    const SamplePos now = music_.position();
    // Far from any row, so the first lines are drawn.
    int64_t lastLine = std::numeric_limits<int32_t>::min();
    int64_t lastMeasureLine = lastLine;
    const viewrows::RowScale scale(zoom->cursorRow, zoom->samplesPerPixel());
    for (size_t index = 0; index < chart_.beats.size(); ++index) {
        ChartObject& marker = chart_.beats[index];
        const int32_t row = scale.rowOf(static_cast<double>(marker.samplePos), now);
        marker.top = row - 3;
        marker.bottom = row + 3;
        if (!viewrows::reachesView(row - 3, row + 6, renderer_.height()))
            continue;
        const bool measure = isMeasure(index);
        const bool crowded = std::abs(row - (measure ? lastMeasureLine : lastLine)) < MinMarkerLineGap;
        if (crowded && !marker.selected)
            continue;
        lastLine = row;
        if (measure)
            lastMeasureLine = row;
        renderer->drawLine(marker.left, row, marker.right, row, marker.alpha, marker.red, marker.green, marker.blue,
                           true);
        if (marker.selected)
            renderer->drawRect(marker.left, row - 3, marker.right, row + 6, 64, marker.red, marker.green,
                               marker.blue, true);
    }
    return true;
}
