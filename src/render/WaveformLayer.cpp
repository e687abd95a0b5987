// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/WaveformLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "document/MusicPlayer.h"
#include "document/ZoomView.h"
#include "render/Renderer.h"
#include "timeline/PeakTables.h"

namespace {

// Peaks in a dim amber, the loudness inside them in a bright yellow.
constexpr int PeakAlpha = 255, PeakRed = 170, PeakGreen = 140, PeakBlue = 40;
constexpr int CoreAlpha = 255, CoreRed = 255, CoreGreen = 240, CoreBlue = 110;
// The loudest peak's distance from the centre line, in pixels of a half panel of 128; quiet
// songs are drawn larger, up to four times.
constexpr int LoudestPeakPixels = 96;
constexpr int MaxGain256 = 4 * 256;
constexpr uint32_t PeakColour = uint32_t{PeakAlpha} << 24 | PeakRed << 16 | PeakGreen << 8 | PeakBlue;
constexpr uint32_t CoreColour = uint32_t{CoreAlpha} << 24 | CoreRed << 16 | CoreGreen << 8 | CoreBlue;

// Floor division for a position that may lie before 0.
int64_t floorDiv(int64_t value, int64_t divisor)
{
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// The covered pixels of the line from the centre to centre + minimum and the one to centre +
// maximum, each without its end pixel: from..to-1 (empty when from >= to).
Renderer::RowSpan lineSpan(int32_t centre, int32_t row, int minimum, int maximum)
{
    const int from = minimum < 0 ? centre + minimum + 1 : centre;
    const int to = minimum < 0 ? std::max(centre + 1, centre + maximum) : centre + maximum;
    return {row, from, to};
}

void addSpan(std::vector<Renderer::RowSpan>& spans, const Renderer::RowSpan& span)
{
    if (span.from < span.to)
        spans.push_back(span);
}

// Both colours are opaque, so the core hides the peak under it: the peak is drawn only beside the
// core, and each pixel of the row is written once.
static_assert(PeakAlpha == 255 && CoreAlpha == 255);

// A mean square's loudness in pixels.
int loudnessOf(uint32_t meanSquare, int gain256)
{
    return static_cast<int>(std::sqrt(static_cast<double>(meanSquare)) * gain256 / 256);
}

// Mean squares of 8-bit values reach 128 * 128; a larger one is worked out as it comes.
constexpr uint32_t LargestMeanSquare = 128 * 128;

// One channel's row: the peaks, and the loudness inside them.
void addRow(std::vector<Renderer::RowSpan>& peaks, std::vector<Renderer::RowSpan>& cores, int32_t centre, int32_t row,
            const PeakTables::Span& span, int gain256, const std::vector<int16_t>& loudnessTable)
{
    const int low = span.min * gain256 / 256;
    const int high = span.max * gain256 / 256;
    const int loudness = span.meanSquare <= LargestMeanSquare ? loudnessTable[span.meanSquare]
                                                              : loudnessOf(span.meanSquare, gain256);
    const Renderer::RowSpan peak = lineSpan(centre, row, low, high);
    const Renderer::RowSpan core = lineSpan(centre, row, std::max(low, -loudness), std::min(high, loudness));
    if (core.from >= core.to) {
        addSpan(peaks, peak);
        return;
    }
    addSpan(peaks, {row, peak.from, std::min(peak.to, core.from)});
    addSpan(peaks, {row, std::max(peak.from, core.to), peak.to});
    cores.push_back(core);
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
    const PeakTables& peaks = zoom.peaks();
    const int64_t now = music_.position();
    const int32_t leftCentre = panelCentreX;
    const int32_t rightCentre = panelCentreX + 300;

    renderer->drawRect(panelCentreX - 128, topRow, panelCentreX + 128, bottomRow, 128, 128, 245, 66, true);
    renderer->drawRect(panelCentreX + 172, topRow, panelCentreX + 428, bottomRow, 128, 128, 245, 66, true);

    if (!peaks.empty()) {
        using Channel = PeakTables::Channel;
        const int64_t perRow = zoom.samplesPerPixel();
        const int gain256 =
            peaks.loudestPeak() > 0 ? std::min(MaxGain256, LoudestPeakPixels * 256 / peaks.loudestPeak()) : 256;
        if (gain256 != loudnessGain256_) {
            loudness_.resize(LargestMeanSquare + 1);
            for (uint32_t meanSquare = 0; meanSquare <= LargestMeanSquare; ++meanSquare)
                loudness_[meanSquare] = static_cast<int16_t>(loudnessOf(meanSquare, gain256));
            loudnessGain256_ = gain256;
        }
        // The group of frames on the cursor row: the one holding the position, so the waveform
        // moves in whole rows.
        const int64_t cursorGroup = floorDiv(now, perRow);
        const int32_t firstRow = std::max(topRow, 0);
        const int32_t lastRow = std::min(bottomRow, renderer->height() - 1);
        // The stamp is read before the entries, so entries newer than it only make spans again.
        const SpanSource source{&peaks, peaks.stamp(), perRow, cursorGroup, cursorRow, firstRow, lastRow, panelCentreX, gain256};
        if (source != spanSource_) {
            spanSource_ = source;
            spans_.clear();
            coreSpans_.clear();
            for (int32_t row = firstRow; row <= lastRow; ++row) {
                const int64_t first = (cursorGroup + (row - cursorRow)) * perRow;
                const std::optional<PeakTables::Span> left = peaks.span(Channel::Left, first, perRow);
                if (!left)
                    continue;
                addRow(spans_, coreSpans_, leftCentre, row, *left, gain256, loudness_);
                if (const std::optional<PeakTables::Span> right = peaks.span(Channel::Right, first, perRow))
                    addRow(spans_, coreSpans_, rightCentre, row, *right, gain256, loudness_);
            }
        }
        // Nothing but the wallpaper and the panels lies under the waveform yet: the renderer
        // writes its rows whole, from both panels' left edge to the right one's right edge.
        renderer->drawSpansOnBackground(leftCentre - 128, firstRow, rightCentre + 128, lastRow + 1,
                                        {spans_, PeakColour}, {coreSpans_, CoreColour});
    }

    renderer->drawLine(panelCentreX - 128, cursorRow, panelCentreX + 128, cursorRow, 255, 255, 255, 255, false);
    renderer->drawLine(panelCentreX + 172, cursorRow, panelCentreX + 428, cursorRow, 255, 255, 255, 255, false);
}
