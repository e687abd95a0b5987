// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/WaveformLayer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "document/MusicPlayer.h"
#include "document/ZoomView.h"
#include "render/Renderer.h"
#include "timeline/PeakTables.h"

namespace {

constexpr int LineAlpha = 255, LineRed = 255, LineGreen = 255, LineBlue = 84;

// Floor division for a position that may lie before 0.
int64_t floorDiv(int64_t value, int64_t divisor)
{
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// One channel's peak on a row: the line from the centre to centre + minimum and the one from
// the centre to centre + maximum, each without its end pixel. The lines are opaque, so the two
// are drawn as the one span they cover together (a level 1 sample passes its value as the
// minimum, whichever its sign).
void addPeak(std::vector<Renderer::RowSpan>& spans, int32_t centre, int32_t row, int minimum, int maximum)
{
    int from = centre, to = centre;  // covered pixels: from..to-1
    for (int value : {minimum, maximum}) {
        if (value < 0)
            from = std::min(from, centre + value + 1), to = std::max(to, centre + 1);
        else if (value > 0)
            to = std::max(to, centre + value);
    }
    if (from < to)
        spans.push_back({row, from, to});
}

}  // namespace

WaveformLayer::WaveformLayer(Renderer& renderer, const ZoomView& zoom, const MusicPlayer& music)
    : renderer_(renderer)
    , zoom_(zoom)
    , music_(music)
{
}

// Only the rows of the panels that lie in the view are drawn.
void WaveformLayer::draw()
{
    if (!zoom_.showWaveform)
        return;
    Renderer* renderer = &renderer_;
    const ZoomView& zoom = zoom_;
    const int32_t panelCentreX = zoom.panelCentreX;
    const int32_t topRow = zoom.topRow;
    const int32_t bottomRow = zoom.bottomRow;
    const int32_t cursorRow = zoom.cursorRow;
    const int32_t zoomLevel = zoom.zoomLevel;
    const PeakTables& peaks = zoom.peaks();
    const int64_t now = music_.position();
    const int32_t leftCentre = panelCentreX;
    const int32_t rightCentre = panelCentreX + 300;

    renderer->drawRect(panelCentreX - 128, topRow, panelCentreX + 128, bottomRow, 128, 128, 245, 66, true);
    renderer->drawRect(panelCentreX + 172, topRow, panelCentreX + 428, bottomRow, 128, 128, 245, 66, true);

    const int level = zoomLevel >= 1 && zoomLevel <= 4 ? zoomLevel : 5;
    const int64_t entries = peaks.entryCount(level);
    if (entries > 0) {
        using Channel = PeakTables::Channel;
        const int64_t samplesPerEntry = PeakTables::framesPerEntry(level);
        // The entry on the cursor row: the group holding the position (at level 1, the sample).
        const int64_t cursorEntry = floorDiv(now, samplesPerEntry);
        const int32_t firstRow = std::max(topRow, 0);
        const int32_t lastRow = std::min(bottomRow, renderer->height() - 1);
        // The peaks are written as spans straight into the rows, all in one colour.
        std::vector<Renderer::RowSpan>& spans = spans_;
        spans.clear();
        for (int32_t row = firstRow; row <= lastRow; ++row) {
            const int64_t k = cursorEntry + (row - cursorRow);
            if (k < 0 || k >= entries)
                continue;
            if (level == 1) {
                addPeak(spans, leftCentre, row, peaks.minAt(1, Channel::Left, k), 0);
                addPeak(spans, rightCentre, row, peaks.minAt(1, Channel::Right, k), 0);
            } else {
                addPeak(spans, leftCentre, row, peaks.minAt(level, Channel::Left, k), peaks.maxAt(level, Channel::Left, k));
                addPeak(spans, rightCentre, row, peaks.minAt(level, Channel::Right, k),
                        peaks.maxAt(level, Channel::Right, k));
            }
        }
        renderer->drawSpans(spans, LineAlpha, LineRed, LineGreen, LineBlue);
    }

    renderer->drawLine(panelCentreX - 128, cursorRow, panelCentreX + 128, cursorRow, 255, 255, 255, 255, false);
    renderer->drawLine(panelCentreX + 172, cursorRow, panelCentreX + 428, cursorRow, 255, 255, 255, 255, false);
}
