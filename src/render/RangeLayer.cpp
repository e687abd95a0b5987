// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/RangeLayer.h"

#include <algorithm>
#include <optional>

#include "chart/BeatRange.h"
#include "document/MusicPlayer.h"
#include "document/ZoomView.h"
#include "render/Renderer.h"
#include "render/ViewRows.h"

// Draws the active beat range as a translucent band with a stronger outline. Both end beats are
// turned into positions through the chart, then into view rows at the music's current position, so
// the band is placed afresh at each draw.
RangeLayer::RangeLayer(Renderer& renderer, const BeatRange& range, const BeatChart& chart, const ZoomView& zoom,
                       const MusicPlayer& music)
    : renderer_(renderer)
    , range_(range)
    , chart_(chart)
    , zoom_(zoom)
    , music_(music)
{
}

bool RangeLayer::draw()
{
    if (!range_.active)
        return true;
    const std::optional<double> first = viewrows::arrowPosition(chart_, range_.first());
    const std::optional<double> last = viewrows::arrowPosition(chart_, range_.last());
    if (!first || !last)
        return true;
    const SamplePos now = music_.position();
    // A range of one row is still a visible band, as tall as an arrow's middle.
    const int32_t height = renderer_.height();
    // Clamping to just outside the view keeps far rows small yet still off screen: with both ends
    // above, the band is -14..-6. Both ends on row 300 give 296..304.
    const int32_t top = std::clamp(zoom_.rowOf(*first, now), -10, height + 10) - 4;
    const int32_t bottom = std::clamp(zoom_.rowOf(*last, now), -10, height + 10) + 4;
    if (!viewrows::reachesView(top, bottom, height))
        return true;
    renderer_.drawRect(90, std::max(top, 0), 710, std::min(bottom, height), 56, 255, 220, 64, true);
    renderer_.drawRect(90, std::max(top, 0), 710, std::min(bottom, height), 160, 255, 220, 64, false);
    return true;
}
