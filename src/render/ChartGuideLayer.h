// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a chart maker reads at a glance, drawn around the markers: the snap grid between them,
// measure lines stronger than beat lines, measure and beat numbers in the gutter left of the
// chart, the tempo of each interval and the length of each stop beside their lines, and a time
// ruler right of the waveform in the chosen time format.
#include <cstdint>
#include <string>

#include "base/Types.h"
#include "chart/BeatGrid.h"

class BeatChart;
class MusicPlayer;
class Renderer;
class ViewLayout;
class ZoomView;

class ChartGuideLayer {
public:
    ChartGuideLayer(Renderer& renderer, const BeatChart& chart, const ZoomView& zoom, const MusicPlayer& music,
                    const ViewLayout& layout);
    // Under the markers: the snap grid and the measure lines' strong band.
    void drawUnderMarkers();
    // Over everything of the chart: numbers, tempos, stop lengths and the ruler.
    void drawLabels();

    // Four beats to the measure from the first marker (beat 1): marker k (from 0) opens a measure
    // when k is a multiple of 4. Its number counts from 1, as a score does; the beats within it
    // count 1 to 4 ("3.2" is measure 3, beat 2).
    static bool opensMeasure(size_t marker) { return marker % 4 == 0; }
    static std::string markerNumber(size_t marker);
    // The tempo of an interval of `samples` samples, "180.00"; empty for an interval of no length.
    static std::string tempoText(SamplePos samples);
    // The tempo written beside marker `first`: of its interval's moving time (the length less the
    // stops inside it), which is the song file's tempo; an interval holding a stop is no slower.
    static std::string intervalTempoText(const BeatGrid& grid, size_t first);
    // The time ruler's text for a tick at `time` (in samples, a round time in the chosen format):
    // "00:01:250", or the sample count; the hours are left out while they are 0.
    static std::string rulerText(TimeFormat format, double time);
    // A stop's length in seconds, "0.250s".
    static std::string stopText(SamplePos samples);

    // Grid lines closer than this many rows are left out: the grid would be a fill.
    static constexpr int32_t FinestGridRows = 4;
    // Beat numbers are written when markers lie at least this many rows apart.
    static constexpr int32_t BeatNumberRows = 24;

private:
    void drawSnapGrid(size_t first, size_t last, SamplePos now);
    void drawMeasureBands(size_t first, size_t last, SamplePos now);
    void drawMarkerLabels(size_t first, size_t last, SamplePos now);
    void drawStopLabels(SamplePos now);
    void drawTimeRuler(SamplePos now);
    // The markers that may reach the view: first..last, last excluded.
    std::pair<size_t, size_t> markersInView(SamplePos now) const;

    Renderer& renderer_;
    const BeatChart& chart_;
    const ZoomView& zoom_;
    const MusicPlayer& music_;
    const ViewLayout& layout_;
};
