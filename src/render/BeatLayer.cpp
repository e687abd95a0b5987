// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/BeatLayer.h"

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

// Every marker's rectangle follows the music, on screen or not, so the mouse finds it; only
// the markers that reach into the view are drawn.
bool BeatLayer::draw()
{
    if (!chart_.layerShown(ObjectKind::Beat))
        return true;
    Renderer* renderer = &renderer_;
    const ZoomView* zoom = &zoom_;
    // The position is read once, so the whole layer stands on one instant of the music.
    const SamplePos now = music_.position();
    for (ChartObject& marker : chart_.beats) {
        const int32_t row = zoom->rowOf(marker.samplePos, now);
        marker.top = row - 3;
        marker.bottom = row + 3;
        if (!viewrows::reachesView(row - 3, row + 6, renderer_.height()))
            continue;
        renderer->drawLine(marker.left, row, marker.right, row, marker.alpha, marker.red, marker.green, marker.blue,
                           true);
        if (marker.selected)
            renderer->drawRect(marker.left, row - 3, marker.right, row + 6, 64, marker.red, marker.green,
                               marker.blue, true);
    }
    return true;
}
