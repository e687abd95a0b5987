// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/SelectionBoxLayer.h"

#include "chart/BeatChart.h"
#include "render/Renderer.h"

SelectionBoxLayer::SelectionBoxLayer(Renderer& renderer, const BeatChart& chart)
    : renderer_(renderer)
    , chart_(chart)
{
}

bool SelectionBoxLayer::draw()
{
    // During the drag the corners are not yet ordered; the box is drawn between them as they stand.
    if (chart_.selectionBoxShown())
        renderer_.drawRect(chart_.boxLeft, chart_.boxTop, chart_.boxRight, chart_.boxBottom, 128, 66, 255, 188, true);
    return true;
}
