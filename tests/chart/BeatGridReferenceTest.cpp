// SPDX-License-Identifier: GPL-3.0-or-later
// The beat arithmetic against a straightforward reference on random charts, the kind a drag leaves
// behind included: markers and stop ends out of order, reversed, overlapping, empty, unpaired and
// across markers. The reference looks at every stop pair for every interval and walks the
// interval's stops one by one, as the rules in BeatGrid.h describe them; the real code takes
// shortcuts for intervals without stops and for prepared timelines, and must agree exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "chart/BeatGrid.h"

namespace {

struct Span {
    int64_t from;
    int64_t to;
};

struct Reference {
    std::vector<SamplePos> markers;
    std::vector<SamplePos> stopEnds;
    SamplePos length = 0;

    // The stops inside [start, end], clipped, ordered and merged; none when nothing would move.
    std::vector<Span> stopsIn(int64_t start, int64_t end) const
    {
        std::vector<Span> spans;
        if (end <= start)
            return spans;
        for (size_t i = 0; i + 1 < stopEnds.size(); i += 2) {
            const int64_t from = std::max<int64_t>(std::min(stopEnds[i], stopEnds[i + 1]), start);
            const int64_t to = std::min<int64_t>(std::max(stopEnds[i], stopEnds[i + 1]), end);
            if (to > from)
                spans.push_back({from, to});
        }
        std::sort(spans.begin(), spans.end(), [](const Span& x, const Span& y) { return x.from < y.from; });
        std::vector<Span> merged;
        for (const Span& span : spans) {
            if (!merged.empty() && span.from <= merged.back().to)
                merged.back().to = std::max(merged.back().to, span.to);
            else
                merged.push_back(span);
        }
        int64_t stopped = 0;
        for (const Span& span : merged)
            stopped += span.to - span.from;
        if (end - start - stopped <= 0)
            merged.clear();
        return merged;
    }

    int64_t movingTime(int64_t start, int64_t end) const
    {
        int64_t moving = end - start;
        for (const Span& span : stopsIn(start, end))
            moving -= span.to - span.from;
        return moving;
    }

    // Where a fraction of the interval's moving time has passed, as base and offset.
    std::pair<int64_t, double> place(int64_t start, int64_t end, double fraction) const
    {
        const std::vector<Span> stops = stopsIn(start, end);
        if (stops.empty())
            return {start, fraction * static_cast<double>(end - start)};
        const double target = fraction * static_cast<double>(movingTime(start, end));
        int64_t cursor = start;
        int64_t passed = 0;
        for (const Span& stop : stops) {
            const int64_t gap = stop.from - cursor;
            const double left = target - static_cast<double>(passed);
            if (left <= static_cast<double>(gap))
                return {cursor, left};
            if (left <= static_cast<double>(gap) + 2.0)  // a note on a stop's beat stays at its start
                return {stop.from, 0.0};
            passed += gap;
            cursor = stop.to;
        }
        return {cursor, target - static_cast<double>(passed)};
    }

    int32_t sampleOfBeat(double beat) const
    {
        const double n = static_cast<double>(markers.size());
        if (!(beat >= 1.0 && beat <= n))
            return -1;
        if (beat == n)
            return markers.back();
        const double whole = std::floor(beat);
        const size_t k = static_cast<size_t>(whole);
        const auto [base, offset] = place(markers[k - 1], markers[k], beat - whole);
        return static_cast<int32_t>(std::trunc(offset + static_cast<double>(base)));
    }

    std::optional<int64_t> seekTarget(double beat) const
    {
        const size_t n = markers.size();
        if (n < 2 || std::isnan(beat))
            return std::nullopt;
        double whole = 0.0;
        const double frac = std::modf(beat, &whole);
        if (beat < 1.0)
            return static_cast<int64_t>(std::trunc(frac * markers[0]));
        if (beat >= static_cast<double>(n) + 1.0)
            return length;
        if (beat >= static_cast<double>(n))
            return markers[n - 1] + static_cast<int64_t>(std::trunc(frac * static_cast<double>(length - markers[n - 1])));
        const size_t k = static_cast<size_t>(whole);
        const auto [base, offset] = place(markers[k - 1], markers[k], frac);
        return base + static_cast<int64_t>(std::trunc(offset));
    }

    // The interval around an unsigned position: its upper marker, or 0 outside the markers.
    size_t upperMarker(uint32_t position) const
    {
        if (markers.empty() || position < static_cast<uint32_t>(markers[0]) ||
            position >= static_cast<uint32_t>(markers.back()))
            return 0;
        size_t i = 1;
        while (static_cast<uint32_t>(markers[i]) <= position)
            ++i;
        return i;
    }

    double beatAt(uint32_t position) const
    {
        if (markers.empty() || position < static_cast<uint32_t>(markers[0]))
            return 0.0;
        const size_t i = upperMarker(position);
        if (i == 0)
            return static_cast<double>(markers.size());
        const int64_t start = static_cast<uint32_t>(markers[i - 1]);
        const int64_t end = static_cast<uint32_t>(markers[i]);
        const std::vector<Span> stops = stopsIn(start, end);
        int64_t elapsed = position - start;
        for (const Span& stop : stops) {
            if (position <= stop.from)
                break;
            elapsed -= std::min<int64_t>(position, stop.to) - stop.from;
        }
        const int64_t span = stops.empty() ? end - start : movingTime(start, end);
        return static_cast<double>(i) + static_cast<double>(elapsed) / static_cast<double>(span);
    }

    double tempoAt(uint32_t position) const
    {
        const size_t i = upperMarker(position);
        if (i == 0)
            return 0.0;
        const int64_t start = static_cast<uint32_t>(markers[i - 1]);
        const int64_t end = static_cast<uint32_t>(markers[i]);
        const int64_t span = stopsIn(start, end).empty() ? end - start : movingTime(start, end);
        return 60.0 / (static_cast<double>(span) * beatgrid::SecondsPerSample);
    }
};

// A chart as a drag may leave it: markers mostly ascending with some equal or swapped, stop ends
// on, beside and near the markers (before, after, across), some reversed, empty or unpaired.
Reference randomChart(std::mt19937& random)
{
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    Reference chart;
    const int markerCount = below(14);
    SamplePos at = below(4) == 0 ? -below(30000) : below(30000);
    for (int i = 0; i < markerCount; ++i) {
        chart.markers.push_back(at);
        at += below(6) == 0 ? 0 : 1 + below(40000);
    }
    for (int swaps = below(3); swaps > 0 && markerCount > 1; --swaps)
        std::swap(chart.markers[static_cast<size_t>(below(markerCount))],
                  chart.markers[static_cast<size_t>(below(markerCount))]);
    chart.length = std::max<SamplePos>(at, 0) + below(50000);

    const int endCount = below(26);
    for (int i = 0; i < endCount; ++i) {
        SamplePos end = below(at > 0 ? at + 20000 : 20000) - 10000;
        if (markerCount > 0 && below(2) == 0) {
            // On a marker, a sample or two beside it (the edges of the shortcuts), or near it.
            const int near[] = {0, 1, -1, 2, -2, below(20001) - 10000};
            end = chart.markers[static_cast<size_t>(below(markerCount))] + near[below(6)];
        }
        if (i % 2 == 1 && below(8) == 0)
            end = chart.stopEnds.back();  // an empty stop
        chart.stopEnds.push_back(end);
    }
    return chart;
}

}  // namespace

TEST(BeatGridReference, RandomChartsGiveTheReferenceResults)
{
    std::mt19937 random(20240611);
    for (int song = 0; song < 4000; ++song) {
        const Reference chart = randomChart(random);
        const BeatGrid grid{chart.markers, chart.stopEnds, chart.length};
        const BeatTimeline timeline(grid);
        const double n = static_cast<double>(chart.markers.size());
        SCOPED_TRACE(::testing::Message() << "song " << song << ", " << chart.markers.size() << " markers, "
                                          << chart.stopEnds.size() << " stop ends");

        std::uniform_real_distribution<double> anyBeat(-0.5, n + 1.5);
        for (int i = 0; i < 60; ++i) {
            // Whole beats and simple fractions meet stop starts exactly; others fall anywhere.
            const double beat = i % 3 == 0 ? std::round(anyBeat(random) * 4.0) / 4.0 : anyBeat(random);
            ASSERT_EQ(beatgrid::sampleOfBeat(grid, beat), chart.sampleOfBeat(beat)) << "beat " << beat;
            ASSERT_EQ(timeline.sampleOfBeat(beat), chart.sampleOfBeat(beat)) << "beat " << beat;
            ASSERT_EQ(beatgrid::seekTargetOfBeat(grid, beat), chart.seekTarget(beat)) << "beat " << beat;
        }

        std::uniform_int_distribution<int64_t> anyPosition(-20000, chart.length + 20000);
        for (int i = 0; i < 30; ++i) {
            const auto position = static_cast<uint32_t>(anyPosition(random));
            ASSERT_EQ(beatgrid::beatAt(grid, position), chart.beatAt(position)) << "position " << position;
            ASSERT_EQ(beatgrid::tempoAt(grid, position), chart.tempoAt(position)) << "position " << position;
        }
        for (size_t k = 0; k + 1 < chart.markers.size(); ++k) {
            const int64_t start = chart.markers[k];
            const int64_t end = chart.markers[k + 1];
            const int64_t expected = chart.stopsIn(start, end).empty() ? end - start : chart.movingTime(start, end);
            ASSERT_EQ(beatgrid::movingTimeOf(grid, k), expected) << "interval " << k;
        }
    }
}
