// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/ChartGuideLayer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "chart/BeatChart.h"
#include "chart/BeatGrid.h"
#include "document/MusicPlayer.h"
#include "document/ViewLayout.h"
#include "document/ZoomView.h"
#include "render/BeatLayer.h"
#include "render/Renderer.h"

namespace {

using Align = Renderer::LabelAlign;

// Labels reach this far above and below the view's rows, so a label cut by the edge still shows.
constexpr int32_t LabelMargin = Renderer::LabelHeight;
// Ruler ticks at least this many rows apart.
constexpr int32_t RulerTickRows = 48;
constexpr int32_t RulerTickLength = 4;

std::string fixed(double value, int decimals)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string();
}

// The ruler's step in samples for the time formats that count time: the smallest of 1, 2 and 5
// times a power of ten (milliseconds, or samples) that leaves `rows` rows between ticks.
double rulerStep(TimeFormat format, double samplesPerRow, double rows)
{
    const double unit = format == TimeFormat::Samples ? 1.0 : SampleRate / 1000.0;
    for (double decade = 1; decade < 1e12; decade *= 10)
        for (double factor : {1.0, 2.0, 5.0})
            if (factor * decade * unit / samplesPerRow >= rows)
                return factor * decade * unit;
    return 1e12;
}

}  // namespace

std::string ChartGuideLayer::rulerText(TimeFormat format, double time)
{
    if (format == TimeFormat::Samples)
        return std::to_string(std::llround(time));
    // A round time falls between samples (2 ms is 88.2): the text is of the first sample at or
    // after it, which the time text's truncation to milliseconds gives back as the round time.
    std::string text = beatgrid::normalTimeText(static_cast<SamplePos>(std::ceil(time - 1e-6)));
    if (text.starts_with("0:"))
        text.erase(0, 2);
    return text;
}

ChartGuideLayer::ChartGuideLayer(Renderer& renderer, const BeatChart& chart, const ZoomView& zoom,
                                 const MusicPlayer& music, const ViewLayout& layout)
    : renderer_(renderer)
    , chart_(chart)
    , zoom_(zoom)
    , music_(music)
    , layout_(layout)
{
}

std::string ChartGuideLayer::markerNumber(size_t marker)
{
    const std::string measure = std::to_string(marker / 4 + 1);
    return opensMeasure(marker) ? measure : measure + "." + std::to_string(marker % 4 + 1);
}

std::string ChartGuideLayer::tempoText(SamplePos samples)
{
    if (samples <= 0)
        return {};
    return fixed(60.0 * SampleRate / samples, 2);
}

std::string ChartGuideLayer::intervalTempoText(const BeatGrid& grid, size_t first)
{
    return tempoText(static_cast<SamplePos>(beatgrid::movingTimeOf(grid, first)));
}

std::string ChartGuideLayer::stopText(SamplePos samples) { return fixed(double(samples) / SampleRate, 3) + "s"; }

std::pair<size_t, size_t> ChartGuideLayer::markersInView(SamplePos now) const
{
    const std::vector<ChartObject>& beats = chart_.beats;
    const double from = zoom_.positionOfRow(-LabelMargin, now);
    const double to = zoom_.positionOfRow(layout_.height() + LabelMargin, now);
    const auto byPosition = [](const ChartObject& marker, double position) { return marker.samplePos < position; };
    size_t first = static_cast<size_t>(std::lower_bound(beats.begin(), beats.end(), from, byPosition) - beats.begin());
    size_t last = static_cast<size_t>(std::lower_bound(beats.begin(), beats.end(), to, byPosition) - beats.begin());
    // The intervals that cross the view's edges count too.
    first = first > 0 ? first - 1 : 0;
    last = std::min(last + 1, beats.size());
    return {first, last};
}

void ChartGuideLayer::drawUnderMarkers()
{
    if (!chart_.layerShown(ObjectKind::Beat) && !chart_.layerShown(ObjectKind::Arrow))
        return;
    const SamplePos now = music_.position();
    const auto [first, last] = markersInView(now);
    drawSnapGrid(first, last, now);
    if (chart_.layerShown(ObjectKind::Beat))
        drawMeasureBands(first, last, now);
}

void ChartGuideLayer::drawLabels()
{
    const SamplePos now = music_.position();
    if (chart_.layerShown(ObjectKind::Beat) || chart_.layerShown(ObjectKind::Arrow)) {
        const auto [first, last] = markersInView(now);
        drawMarkerLabels(first, last, now);
    }
    if (chart_.layerShown(ObjectKind::ArrowStop))
        drawStopLabels(now);
    if (zoom_.showWaveform)
        drawTimeRuler(now);
}

// Light lines at every grid point of the snap between two markers, where an arrow would land.
void ChartGuideLayer::drawSnapGrid(size_t first, size_t last, SamplePos now)
{
    const uint32_t divisions = music_.snapDivisions();
    if (divisions < 2)
        return;
    const std::vector<ChartObject>& beats = chart_.beats;
    const double samplesPerRow = zoom_.samplesPerPixel();
    const int32_t height = layout_.height();
    for (size_t i = first; i + 1 < last; ++i) {
        const double from = beats[i].samplePos;
        const double interval = double(beats[i + 1].samplePos) - from;
        if (interval / divisions / samplesPerRow < FinestGridRows)
            continue;
        for (uint32_t k = 1; k < divisions; ++k) {
            // A grid point's position as an arrow's beat gives it: the share of the interval, truncated.
            const int32_t row = zoom_.rowOf(from + std::trunc(interval * k / divisions), now);
            if (row >= 0 && row < height)
                renderer_.drawLine(layout_.columnsLeft(), row, layout_.columnsRight(), row, 64, 255, 255, 255, false);
        }
    }
}

// A measure's marker line gets a solid line on the row below its dotted one, so it reads twice as
// strong as a beat's; the dotted row itself is left alone, so the cursor line shows between its dots.
void ChartGuideLayer::drawMeasureBands(size_t first, size_t last, SamplePos now)
{
    const std::vector<ChartObject>& beats = chart_.beats;
    const int32_t height = layout_.height();
    // Bands as crowded as the marker lines leave out theirs are left out with them.
    int64_t lastBand = std::numeric_limits<int32_t>::min();
    for (size_t i = first + (4 - first % 4) % 4; i < last; i += 4) {
        const ChartObject& marker = beats[i];
        const int32_t row = zoom_.rowOf(marker.samplePos, now);
        if (std::abs(row - lastBand) < MinMarkerLineGap && !marker.selected)
            continue;
        lastBand = row;
        if (row >= -1 && row + 1 < height)
            renderer_.drawRect(layout_.markerLeft(), row + 1, layout_.markerRight(), row + 2, 255, marker.red,
                               marker.green, marker.blue, true);
    }
}

void ChartGuideLayer::drawMarkerLabels(size_t first, size_t last, SamplePos now)
{
    const std::vector<ChartObject>& beats = chart_.beats;
    const int32_t height = layout_.height();
    const StageRect numbers = layout_.measureLabels();
    const StageRect tempos = layout_.tempoLabels();
    const StageRect readout = layout_.chartReadout();
    const bool tempoShown = chart_.layerShown(ObjectKind::Beat);
    const double samplesPerRow = zoom_.samplesPerPixel();
    int32_t lastNumberRow = -(1 << 30), lastTempoRow = -(1 << 30);
    const BeatGrid grid = tempoShown ? chart_.beatGrid() : BeatGrid{};
    for (size_t i = first; i < last; ++i) {
        const int32_t row = zoom_.rowOf(beats[i].samplePos, now);
        if (row < -LabelMargin || row >= height + LabelMargin)
            continue;
        const SamplePos interval = i + 1 < beats.size() ? beats[i + 1].samplePos - beats[i].samplePos : 0;
        const bool beatsApart = interval / samplesPerRow >= BeatNumberRows;
        // The read-out at the top left is not written over.
        const bool underReadout = numbers.left < readout.right && row - Renderer::LabelHeight / 2 < readout.bottom;
        if ((opensMeasure(i) || beatsApart) && !underReadout && row - lastNumberRow >= Renderer::LabelHeight) {
            const bool measure = opensMeasure(i);
            renderer_.drawLabel(markerNumber(i), numbers.right, row, Align::Right, measure ? 255 : 170,
                                measure ? 255 : 200, measure ? 255 : 210);
            lastNumberRow = row;
        }
        // The text is made only for the tempos written: far out, most would overlap the last one.
        if (tempoShown && interval > 0 && row - lastTempoRow > Renderer::LabelHeight) {
            renderer_.drawLabel(intervalTempoText(grid, i), tempos.right, row - Renderer::LabelHeight / 2 - 1, Align::Right,
                                128, 255, 255);
            lastTempoRow = row;
        }
    }
}

void ChartGuideLayer::drawStopLabels(SamplePos now)
{
    const std::vector<ChartObject>& stops = chart_.stops;
    const int32_t height = layout_.height();
    const StageRect place = layout_.tempoLabels();
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        if (stops[i].column != 0 || stops[i + 1].column != 1)
            continue;
        const int32_t row = zoom_.rowOf(stops[i].samplePos, now);
        if (row < -LabelMargin || row >= height + LabelMargin)
            continue;
        renderer_.drawLabel(stopText(stops[i + 1].samplePos - stops[i].samplePos), place.right,
                            row + Renderer::LabelHeight / 2 + 1, Align::Right, 255, 150, 150);
    }
}

// Ticks at round times (or sample counts, or whole beats) with their texts, right of the waveform.
void ChartGuideLayer::drawTimeRuler(SamplePos now)
{
    const StageRect ruler = layout_.timeRuler();
    const int32_t height = layout_.height();
    const double samplesPerRow = zoom_.samplesPerPixel();
    const TimeFormat format = music_.timeFormat;
    const auto tick = [&](int32_t row, const std::string& text) {
        renderer_.drawLine(ruler.left, row, ruler.left + RulerTickLength, row, 255, 255, 255, 255, false);
        renderer_.drawLabel(text, ruler.left + RulerTickLength, row, Align::Left, 255, 255, 255);
    };
    if (format == TimeFormat::Beats) {
        const std::vector<ChartObject>& beats = chart_.beats;
        const auto [first, last] = markersInView(now);
        int32_t lastRow = -(1 << 30);
        for (size_t i = first; i < last; ++i) {
            const int32_t row = zoom_.rowOf(beats[i].samplePos, now);
            if (row >= 0 && row < height && row - lastRow >= RulerTickRows) {
                tick(row, std::to_string(i + 1));
                lastRow = row;
            }
        }
        return;
    }
    const double step = rulerStep(format, samplesPerRow, RulerTickRows);
    const double top = std::max(0.0, double(zoom_.positionOfRow(-LabelMargin, now)));
    const double bottom = std::min(double(music_.length()), double(zoom_.positionOfRow(height + LabelMargin, now)));
    for (double t = std::ceil(top / step) * step; t <= bottom; t += step) {
        const SamplePos position = static_cast<SamplePos>(std::llround(t));
        tick(zoom_.rowOf(position, now), rulerText(format, t));
    }
}
