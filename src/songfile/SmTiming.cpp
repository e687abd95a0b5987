// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/SmTiming.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "base/Numbers.h"

namespace {

int64_t overlap(int64_t a0, int64_t a1, int64_t b0, int64_t b1)
{
    return std::max<int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

double tempoOf(int64_t samples) { return 60.0 / (static_cast<double>(samples) / SamplesPerSecond); }

// A position as a reader computes it lands on `target` when it is at the sample or less than
// half a sample after it: within half a sample, and truncated back to the same sample.
bool landsOn(double position, int64_t target)
{
    const double t = static_cast<double>(target);
    return position >= t && position < t + 0.5;
}

double readBack(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::string fixedText(double value, int decimals)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string generalText(double value, int digits)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return std::string(buffer, result.ptr);
}

// The seconds of a stop of `length` samples with the fewest decimals (3 at least) that give the
// length back; `time` gets the samples the text stands for.
std::string stopSecondsText(int64_t length, double& time)
{
    const double plain = static_cast<double>(length) / SamplesPerSecond;
    const double aim = (static_cast<double>(length) + 0.25) / SamplesPerSecond;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::string text = fixedText(attempt % 2 == 0 ? plain : aim, 3 + attempt / 2);
        time = readBack(text) * SamplesPerSecond;
        if (landsOn(time, length))
            return text;
    }
    const std::string text = generalText(aim, 17);
    time = readBack(text) * SamplesPerSecond;
    return text;
}

// The beat of a stop starting at `start`, inside an interval whose beat `whole` lies at `base`
// (with the stops before it in the interval) and moves `spb` samples per beat.
std::string stopBeatText(double whole, double base, double spb, int64_t start)
{
    const double plain = whole + (static_cast<double>(start) - base) / spb;
    const double aim = whole + (static_cast<double>(start) + 0.25 - base) / spb;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::string text = fixedText(attempt % 2 == 0 ? plain : aim, 3 + attempt / 2);
        if (landsOn(base + (readBack(text) - whole) * spb, start))
            return text;
    }
    return generalText(aim, 17);
}

struct RunChoice {
    bool ok = false;
    size_t end = 0;  // the run covers intervals [begin, end)
    double spb = 0;
    std::string bpmText;
    double offsetPos = 0;  // the first run only: where beat 0 lies
    std::string offsetText;
};

// The offset that puts beat `firstBeat` at `first` with `spb` samples per beat, fewest decimals.
void chooseOffset(RunChoice& run, int64_t first, int64_t firstBeat)
{
    const double plain = static_cast<double>(first) - static_cast<double>(firstBeat) * run.spb;
    const double aim = plain + 0.25;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int decimals = 3 + attempt / 2;
        run.offsetText = fixedText(-(attempt % 2 == 0 ? plain : aim) / SamplesPerSecond, decimals);
        run.offsetPos = -readBack(run.offsetText) * SamplesPerSecond;
        if (landsOn(run.offsetPos + static_cast<double>(firstBeat) * run.spb, first))
            return;
    }
    run.offsetText = generalText(-aim / SamplesPerSecond, 17);
    run.offsetPos = -readBack(run.offsetText) * SamplesPerSecond;
}

// One tempo for the intervals [begin, end) from the marker at `startAt` (negative: the first run,
// whose start the offset places), if one written tempo keeps all their markers in place.
RunChoice chooseRun(const std::vector<int64_t>& markers, const std::vector<int64_t>& moving,
                    const std::vector<double>& stopTime, size_t begin, size_t end, double startAt, int64_t firstBeat)
{
    RunChoice run;
    run.end = end;
    double stopped = 0;
    for (size_t t = begin; t < end; ++t)
        stopped += stopTime[t];
    const double from = startAt < 0 ? static_cast<double>(markers[begin]) : startAt;
    // The plain tempo first (it is often a round number), then one aimed a quarter sample late.
    const double span = static_cast<double>(end - begin);
    const double plainSpb = (static_cast<double>(markers[end]) - from - stopped) / span;
    const double lateSpb = plainSpb + 0.25 / span;
    if (!(plainSpb > 0))
        return run;
    for (int attempt = 0; attempt < 24; ++attempt) {
        const double aimSpb = attempt % 2 == 0 ? plainSpb : lateSpb;
        const int digits = 6 + attempt / 2;
        run.bpmText = generalText(SamplesPerMinute / aimSpb, digits);
        const double bpm = readBack(run.bpmText);
        if (!(bpm > 0))
            continue;
        run.spb = SamplesPerMinute / bpm;
        double at = startAt;
        if (startAt < 0) {
            chooseOffset(run, markers[begin], firstBeat);
            at = run.offsetPos + static_cast<double>(firstBeat) * run.spb;
        }
        bool all = landsOn(at, markers[begin]);
        for (size_t t = begin; t < end && all; ++t) {
            at += run.spb + stopTime[t];
            all = landsOn(at, markers[t + 1]);
        }
        if (all) {
            run.ok = true;
            return run;
        }
    }
    (void)moving;
    return run;
}

// The interval's own tempo when nothing lands exactly (stops that cover it wholly).
RunChoice plainRun(const std::vector<int64_t>& moving, size_t begin, double startAt, int64_t firstBeat)
{
    RunChoice run;
    run.ok = true;
    run.end = begin + 1;
    run.bpmText = formatGeneral6(tempoOf(moving[begin]));
    run.spb = SamplesPerMinute / readBack(run.bpmText);
    if (begin == 0) {
        run.offsetPos = startAt - static_cast<double>(firstBeat) * run.spb;
        run.offsetText = formatFixed3(-run.offsetPos / SamplesPerSecond);
        run.offsetPos = -readBack(run.offsetText) * SamplesPerSecond;
    }
    return run;
}

}  // namespace

WrittenTiming timingFromMarkers(const std::vector<SamplePos>& markerList, const std::vector<StopSpan>& stops)
{
    WrittenTiming timing;
    // Equal neighbours are one marker.
    std::vector<int64_t> markers;
    for (SamplePos p : markerList)
        if (markers.empty() || markers.back() != p)
            markers.push_back(p);
    if (markers.size() < 2)
        return timing;
    const size_t intervals = markers.size() - 1;

    std::vector<int64_t> moving(intervals);
    for (size_t j = 0; j < intervals; ++j) {
        const int64_t from = markers[j];
        const int64_t to = markers[j + 1];
        if (to <= from)
            return timing; // markers out of order: no tempo can give them back
        int64_t stopped = 0;
        for (const StopSpan& stop : stops)
            stopped += overlap(from, to, stop.start, stop.end);
        moving[j] = to - from - stopped;
        if (moving[j] <= 0) {
            // Stops cover the whole interval: its tempo falls back to the whole length.
            moving[j] = to - from;
            timing.exact = false;
        }
    }

    // Stops: each one's seconds, and the interval it stands in.
    struct PlacedStop {
        int64_t start = 0;
        size_t interval = 0;
        std::string seconds;
        double time = 0;  // the stop's time as the written seconds give it back, in samples
    };
    std::vector<PlacedStop> placed;
    std::vector<double> stopTime(intervals, 0.0);
    for (const StopSpan& stop : stops) {
        const int64_t start = stop.start;
        const int64_t length = static_cast<int64_t>(stop.end) - start;
        if (length <= 0)
            continue;
        const auto after = std::upper_bound(markers.begin(), markers.end(), start);
        if (after == markers.begin() || after == markers.end()) {
            timing.exact = false; // outside the markers: no beat to stand at
            continue;
        }
        const size_t j = static_cast<size_t>(after - markers.begin()) - 1;
        if (stop.end > markers[j + 1])
            timing.exact = false; // reaches past the next marker
        PlacedStop one{start, j, {}, 0};
        one.seconds = stopSecondsText(length, one.time);
        stopTime[j] += one.time;
        placed.push_back(one);
    }

    const int64_t d = moving[0];
    const int64_t p0 = markers[0];
    int64_t i = p0 > 0 ? (p0 + d - 1) / d : 0;
    i = (i + 3) / 4 * 4;
    timing.firstMarkerBeat = i;

    // Runs of intervals that one tempo entry covers: each as long as one written tempo keeps
    // every marker of the run within half a sample (at or just after it, as a truncating reader
    // needs). Positions are followed as a reader computes them from the written text.
    std::vector<double> markerAt(markers.size(), 0.0);
    std::vector<double> spbOfInterval(intervals, 0.0);
    std::string bpms = "#BPMS:";
    double offsetPos = 0;
    size_t j = 0;
    while (j < intervals) {
        // The run's end is found by doubling its length while one tempo holds, then halving the
        // gap to the first length that fails: a check costs the run's length, so a song of
        // millions of steady markers (an autofill at one marker a sample) is written in
        // n log n checks instead of n squared.
        const double startAt = j == 0 ? -1.0 : markerAt[j];
        RunChoice best;
        size_t held = j;    // the longest end that holds so far (j: none)
        size_t failed = 0;  // the shortest end found to fail (0: none)
        for (size_t length = 1; j + length <= intervals; length *= 2) {
            RunChoice choice = chooseRun(markers, moving, stopTime, j, j + length, startAt, i);
            if (!choice.ok) {
                failed = j + length;
                break;
            }
            best = choice;
            held = j + length;
            if (held == intervals)
                break;
            if (j + 2 * length > intervals) {
                // The last doubling would pass the end: try the whole rest once.
                RunChoice rest = chooseRun(markers, moving, stopTime, j, intervals, startAt, i);
                if (rest.ok) {
                    best = rest;
                    held = intervals;
                } else {
                    failed = intervals;
                }
                break;
            }
        }
        while (failed > held + 1) {
            const size_t middle = held + (failed - held) / 2;
            RunChoice choice = chooseRun(markers, moving, stopTime, j, middle, startAt, i);
            if (choice.ok) {
                best = choice;
                held = middle;
            } else {
                failed = middle;
            }
        }
        if (!best.ok) // nothing holds to half a sample: the plain tempo of the one interval
            best = plainRun(moving, j, j == 0 ? static_cast<double>(p0) : markerAt[j], i);
        if (j == 0) {
            offsetPos = best.offsetPos;
            timing.offsetLine = "#OFFSET:" + best.offsetText + ";";
            markerAt[0] = offsetPos + static_cast<double>(i) * best.spb;
            bpms += "0.000=" + best.bpmText;
        } else {
            bpms += "," + formatFixed3(static_cast<double>(i + static_cast<int64_t>(j))) + "=" + best.bpmText;
        }
        for (size_t t = j; t < best.end; ++t) {
            spbOfInterval[t] = best.spb;
            markerAt[t + 1] = markerAt[t] + best.spb + stopTime[t];
        }
        j = best.end;
    }
    timing.bpmsLine = bpms + ";";

    std::string stopItems;
    std::vector<double> earlierInInterval(intervals, 0.0);
    for (const PlacedStop& stop : placed) {
        const size_t k = stop.interval;
        const double base = markerAt[k] + earlierInInterval[k];
        const std::string beat = stopBeatText(static_cast<double>(i + static_cast<int64_t>(k)), base,
                                              spbOfInterval[k], stop.start);
        earlierInInterval[k] += stop.time;
        if (!stopItems.empty())
            stopItems += ",";
        stopItems += beat + "=" + stop.seconds;
    }
    if (!stopItems.empty())
        timing.stopsLine = "#STOPS:" + stopItems + ";";
    timing.ok = true;
    return timing;
}
