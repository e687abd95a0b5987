// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/TypedTiming.h"

#include <cmath>
#include <vector>

#include "chart/BeatChart.h"

namespace {

// Moves every marker and stop end at or after `from` by `delta`.
void shiftFrom(BeatChart& chart, int64_t from, int64_t delta)
{
    // Each object is tested once, by its position before the move, so none can be shifted twice.
    // An object exactly at `from` moves too.
    for (auto* list : {&chart.beats, &chart.stops})
        for (ChartObject& object : *list)
            if (object.samplePos >= from)
                object.samplePos = static_cast<SamplePos>(object.samplePos + delta);
}

// Looks only at the first and last marker, which is enough while the markers are in order. A chart
// without markers fits.
bool fits(const BeatChart& chart, long long musicLength)
{
    return chart.beats.empty() || (chart.beats.front().samplePos >= 0 && chart.beats.back().samplePos <= musicLength);
}

}  // namespace

bool setIntervalTempo(BeatChart& chart, size_t first, size_t last, double bpm, long long musicLength)
{
    chart.normalize();
    // The negated comparison also refuses a NaN, which a plain `bpm <= 0` would let through. The
    // last interval needs the marker that ends it, hence last + 1.
    if (!(bpm > 0) || !std::isfinite(bpm) || first > last || last + 1 >= chart.beats.size())
        return false;
    const double spb = SamplesPerMinute / bpm;
    if (spb < 1 || spb > static_cast<double>(musicLength))
        return false;
    // The loop below edits the chart in place and the fit is known only at the end, so these
    // copies are what a refusal puts back.
    const std::vector<ChartObject> beats = chart.beats, stops = chart.stops;
    // From the last interval back, so each shift leaves the earlier intervals where they are.
    for (size_t k = last + 1; k-- > first;) {
        const int64_t from = chart.beats[k].samplePos, to = chart.beats[k + 1].samplePos;
        // Stops hold the beat still, so their time is taken out before the tempo is applied. With
        // markers at 0 and 30000 and a stop from 10000 to 16000, 6000 samples are stopped and
        // 24000 are moving.
        int64_t stopped = 0;
        std::vector<size_t> inside;
        for (size_t i = 0; i + 1 < chart.stops.size(); i += 2)
            if (chart.stops[i].samplePos >= from && chart.stops[i].samplePos < to) {
                stopped += chart.stops[i + 1].samplePos - chart.stops[i].samplePos;
                inside.push_back(i);
            }
        const int64_t moving = to - from - stopped;
        // An interval filled by its stops has no moving time to scale, and the share below would
        // divide by zero.
        if (moving <= 0)
            continue;
        const auto newMoving = static_cast<int64_t>(std::llround(spb));
        // The later markers and stops first, by where they were.
        const int64_t delta = newMoving - moving;
        for (size_t j = k + 1; j < chart.beats.size(); ++j)
            chart.beats[j].samplePos = static_cast<SamplePos>(chart.beats[j].samplePos + delta);
        // `to` still holds the marker's old position, so this test works although the marker
        // itself has just moved.
        for (size_t i = 0; i < chart.stops.size(); ++i)
            if (chart.stops[i].samplePos >= to)
                chart.stops[i].samplePos = static_cast<SamplePos>(chart.stops[i].samplePos + delta);
        // Stops inside keep their share of the moving time before them.
        int64_t stoppedBefore = 0;
        for (size_t i : inside) {
            ChartObject& start = chart.stops[i];
            ChartObject& end = chart.stops[i + 1];
            const int64_t length = end.samplePos - start.samplePos;
            // In the example above, with newMoving at 12000, the share is 10000 / 24000, so the
            // stop now starts at 5000 and, its length kept, ends at 11000. The next marker goes to
            // 18000, which leaves 12000 moving samples.
            const double share = static_cast<double>(start.samplePos - from - stoppedBefore) / static_cast<double>(moving);
            start.samplePos = static_cast<SamplePos>(from + stoppedBefore + std::llround(share * static_cast<double>(newMoving)));
            end.samplePos = static_cast<SamplePos>(start.samplePos + length);
            stoppedBefore += length;
        }
    }
    if (!fits(chart, musicLength)) {
        chart.beats = beats;
        chart.stops = stops;
        return false;
    }
    chart.normalize();
    chart.noteEdit(true);
    return true;
}

bool setStopLength(BeatChart& chart, size_t index, long long samples, long long musicLength)
{
    chart.normalize();
    // Stops lie as start/end pairs, so stop 3 is entries 6 and 7.
    const size_t start = 2 * index;
    if (samples <= 0 || start + 1 >= chart.stops.size())
        return false;
    const std::vector<ChartObject> beats = chart.beats, stops = chart.stops;
    const int64_t oldEnd = chart.stops[start + 1].samplePos;
    // Negative when the stop gets shorter. A stop from 1000 to 1500 set to 800 samples gives 300:
    // it ends at 1800, and a marker at 2000 goes to 2300.
    const int64_t delta = samples - (oldEnd - chart.stops[start].samplePos);
    // Everything after the stop moves with its end, so the stop never reaches the next marker.
    shiftFrom(chart, oldEnd + 1, delta);
    chart.stops[start + 1].samplePos = static_cast<SamplePos>(oldEnd + delta);
    if (!fits(chart, musicLength)) {
        chart.beats = beats;
        chart.stops = stops;
        return false;
    }
    chart.normalize();
    chart.noteEdit(true);
    return true;
}
