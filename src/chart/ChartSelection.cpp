// SPDX-License-Identifier: GPL-3.0-or-later
// Select All, Select None, Invert Selection and Delete. They touch only visible chart items of
// the current slot; screen elements, hidden items and other slots stay as they are.
#include <vector>

#include "chart/BeatChart.h"

void BeatChart::setSelection(bool value, bool invert)
{
    auto apply = [&](std::vector<ChartObject>& list) {
        for (ChartObject& object : list)
            if (object.visible)
                object.selected = invert ? !object.selected : value;
    };
    apply(beats);
    apply(stops);
    apply(currentArrows());
}

int32_t BeatChart::deleteSelected()
{
    auto chosen = [](const ChartObject& object) { return object.selected && object.visible; };
    // Stops go first, so the joined intervals share out the moving time that is left.
    const size_t stopsGone = std::erase_if(stops, chosen);
    std::vector<bool> goes(beats.size());
    for (size_t i = 0; i < beats.size(); ++i)
        goes[i] = chosen(beats[i]);
    joinTempoProfiles(goes);
    const bool timing = std::erase_if(beats, chosen) + stopsGone > 0;
    const bool arrowsGone = std::erase_if(currentArrows(), chosen) > 0;
    normalize();
    // Arrows ride on the beat grid, so deleting markers moves every arrow after them.
    if (timing || arrowsGone)
        noteEdit(timing);
    return -1;
}
