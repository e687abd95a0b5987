// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/StopLayer.h"

#include <vector>

#include "chart/BeatChart.h"
#include "document/MusicPlayer.h"
#include "document/ZoomView.h"
#include "render/Renderer.h"
#include "render/ViewRows.h"

StopLayer::StopLayer(Renderer& renderer, BeatChart& chart, const ZoomView& zoom, const MusicPlayer& music)
    : renderer_(renderer)
    , chart_(chart)
    , zoom_(zoom)
    , music_(music)
{
}

namespace {

// The end that closes the stop starting at index i, or nullptr for a start left unpaired.
const ChartObject* followingEnd(const std::vector<ChartObject>& stops, size_t i)
{
    if (stops[i].column != 0 || i + 1 >= stops.size() || stops[i + 1].column != 1)
        return nullptr;
    return &stops[i + 1];
}

}  // namespace

// Three passes: every end's rectangle; the crosshatch over each stop's span; then each end's
// line, with the selection bands on top.
bool StopLayer::draw()
{
    if (!chart_.layerShown(ObjectKind::ArrowStop))
        return true;
    Renderer* renderer = &renderer_;
    const ZoomView* zoom = &zoom_;
    // The position is read once, so the whole layer stands on one instant of the music.
    const SamplePos now = music_.position();
    std::vector<ChartObject>& stops = chart_.stops;

    for (ChartObject& end : stops) {
        const int32_t row = zoom->rowOf(end.samplePos, now);
        end.top = row - 3;
        end.bottom = row + 3;
    }
    const auto rowOfEnd = [](const ChartObject& end) { return end.top + 3; };

    for (size_t i = 0; i < stops.size(); ++i) {
        const ChartObject* end = followingEnd(stops, i);
        if (end && viewrows::reachesView(rowOfEnd(stops[i]), rowOfEnd(*end), renderer_.height()))
            renderer->drawCrosshatch(stops[i].left, rowOfEnd(stops[i]), end->right, rowOfEnd(*end));
    }

    for (size_t i = 0; i < stops.size(); ++i) {
        const ChartObject& stopEnd = stops[i];
        const int32_t row = rowOfEnd(stopEnd);
        const ChartObject* end = followingEnd(stops, i);
        if (viewrows::reachesView(row - 3, row + 6, renderer_.height())) {
            renderer->drawLine(stopEnd.left, row, stopEnd.right, row, stopEnd.alpha, stopEnd.red, stopEnd.green,
                               stopEnd.blue, false);
            if (stopEnd.selected)
                renderer->drawRect(stopEnd.left, row - 3, stopEnd.right, row + 6, 64, stopEnd.red, stopEnd.green,
                                   stopEnd.blue, true);
        }
        if (stopEnd.selected && end && viewrows::reachesView(row, rowOfEnd(*end), renderer_.height()))
            renderer->drawRect(stopEnd.left, row, end->right, rowOfEnd(*end), 64, 255, 255, 255, true);
    }
    return true;
}
