// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/SmTiming.h"

#include <algorithm>
#include <cmath>

#include "base/Numbers.h"
#include "songfile/SmTempo.h"
#include "songfile/SmTimingParts.h"
#include "songfile/SmTimingProfile.h"

namespace {

using namespace smtiming;

int64_t overlap(int64_t a0, int64_t a1, int64_t b0, int64_t b1)
{
    return std::max<int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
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

// The beat of a stop starting at `start`, inside an interval whose first beat lies at `base`
// (with the stops before it in the interval) and moves as `pieces` say.
std::string stopBeatText(const std::vector<WrittenPiece>& pieces, double base, int64_t start)
{
    const double plain = beatAfter(pieces, static_cast<double>(start) - base);
    const double aim = beatAfter(pieces, static_cast<double>(start) + 0.25 - base);
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::string text = fixedText(attempt % 2 == 0 ? plain : aim, 3 + attempt / 2);
        if (landsOn(base + movingTo(pieces, readBack(text)), start))
            return text;
    }
    return generalText(aim, 17);
}

// The offset with the fewest decimals that puts beat `firstBeat` in [low, high) with `spb`
// samples per beat; false when none up to 12 decimals does.
bool chooseOffsetWithin(RunChoice& run, int64_t first, double low, double high, int64_t firstBeat)
{
    const double beatsBefore = static_cast<double>(firstBeat) * run.spb;
    const double middle = (low + high) / 2 - beatsBefore;
    const double plain = static_cast<double>(first) - beatsBefore; // the first marker's own sample
    for (int decimals = 3; decimals <= 12; ++decimals) {
        const double unit = std::pow(10.0, -decimals);
        const double nearest = std::round(-middle / SamplesPerSecond / unit);
        const double candidates[] = {-plain / SamplesPerSecond, nearest * unit, (nearest - 1) * unit, (nearest + 1) * unit};
        for (double seconds : candidates) {
            const std::string text = fixedText(seconds, decimals);
            const double offsetPos = -readBack(text) * SamplesPerSecond;
            const double at = offsetPos + beatsBefore;
            if (at >= low && at < high) {
                run.offsetText = text;
                run.offsetPos = offsetPos;
                return true;
            }
        }
    }
    return false;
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
    // The tempos to try: the plain and the late one to six digits; then the one with the fewest
    // digits among the tempos that can keep every marker, by each marker's distance from the
    // run's start (the start itself free by the landing rule when the offset places it); then
    // the plain and late ones to more digits.
    auto fewestDigits = [&]() -> std::string {
        const double startLow = startAt < 0 ? static_cast<double>(markers[begin]) + landing.low : startAt;
        const double startHigh = startAt < 0 ? static_cast<double>(markers[begin]) + landing.high : startAt;
        double lowSpb = 0;
        double highSpb = INFINITY;
        double stops = 0;
        for (size_t t = begin; t < end; ++t) {
            stops += stopTime[t];
            const double beats = static_cast<double>(t + 1 - begin);
            lowSpb = std::max(lowSpb, (static_cast<double>(markers[t + 1]) + landing.low - startHigh - stops) / beats);
            highSpb = std::min(highSpb, (static_cast<double>(markers[t + 1]) + landing.high - startLow - stops) / beats);
        }
        if (lowSpb < highSpb && lowSpb > 0) {
            const double middle = (lowSpb + highSpb) / 2;
            for (int digits = 1; digits <= 12; ++digits) {
                const std::string text = generalText(SamplesPerMinute / middle, digits);
                const double spb = SamplesPerMinute / readBack(text);
                if (spb >= lowSpb && spb < highSpb)
                    return text;
            }
        }
        return {};
    };
    // Made one at a time: most runs take the first.
    auto candidate = [&](int index) -> std::string {
        if (index < 2)
            return generalText(SamplesPerMinute / (index == 0 ? plainSpb : lateSpb), 6);
        if (index == 2)
            return fewestDigits();
        const int attempt = index - 1;
        return generalText(SamplesPerMinute / (attempt % 2 == 0 ? plainSpb : lateSpb), 6 + attempt / 2);
    };
    for (int index = 0; index < 25; ++index) {
        run.bpmText = candidate(index);
        if (run.bpmText.empty())
            continue;
        const double bpm = readBack(run.bpmText);
        if (!(bpm > 0))
            continue;
        run.spb = SamplesPerMinute / bpm;
        double at = startAt;
        if (startAt < 0) {
            // Where the first marker may start so that every marker of the run lands: the offset
            // is chosen inside that, which a steady tempo off whole samples needs.
            double low = -INFINITY;
            double high = INFINITY;
            double after = 0; // the time from the first marker
            for (size_t t = begin; t <= end; ++t) {
                low = std::max(low, static_cast<double>(markers[t]) + landing.low - after);
                high = std::min(high, static_cast<double>(markers[t]) + landing.high - after);
                if (t < end)
                    after += run.spb + stopTime[t];
            }
            if (!(low < high) || !chooseOffsetWithin(run, markers[begin], low, high, firstBeat))
                continue;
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
    run.bpmText = generalText(tempoOf(moving[begin]), 6);
    run.spb = SamplesPerMinute / readBack(run.bpmText);
    if (begin == 0) {
        run.offsetPos = startAt - static_cast<double>(firstBeat) * run.spb;
        run.offsetText = formatFixed3(-run.offsetPos / SamplesPerSecond);
        run.offsetPos = -readBack(run.offsetText) * SamplesPerSecond;
    }
    return run;
}

// The markers, stops and profiles to write, each interval's moving time and its stops.
struct TimingInput {
    std::vector<int64_t> markers;               // equal neighbours as one
    std::vector<const TempoProfile*> profiles;  // of each interval, nullptr when even
};

WrittenTiming composeTiming(const TimingInput& input, const std::vector<StopSpan>& stops, const TimingLeadIn* lead)
{
    WrittenTiming timing;
    const std::vector<int64_t>& markers = input.markers;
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
    // The lead-in holds while the first marker is where it puts the first marker's beat.
    const bool leading = lead && landsOn(lead->firstMarkerAt, markers[0]);
    if (leading)
        i = lead->beat;
    timing.firstMarkerBeat = i;

    auto profileOf = [&](size_t j) { return j < input.profiles.size() ? input.profiles[j] : nullptr; };

    // Runs of intervals that one tempo entry covers: each as long as one written tempo keeps
    // every marker of the run in place (see LandingRule). Positions are followed as a reader
    // computes them from the written text. An interval with a tempo profile is a run of its own.
    std::vector<double> markerAt(markers.size(), 0.0);
    std::vector<std::vector<WrittenPiece>> piecesOf(intervals);
    std::vector<std::pair<double, std::string>> skipStops; // the negative stops of skipped stretches
    std::string bpms = "#BPMS:";
    if (leading) {
        bpms += lead->bpmsItems;
        timing.offsetLine = "#OFFSET:" + lead->offsetText + ";";
        markerAt[0] = lead->firstMarkerAt;
    }
    auto separator = [&]() { return bpms.back() == ':' ? "" : ","; };
    size_t j = 0;
    while (j < intervals) {
        const double startAt = j == 0 && !leading ? -1.0 : markerAt[j];
        if (const TempoProfile* profile = profileOf(j)) {
            ProfiledRun run = chooseProfiledRun(markers, stopTime, moving, j, startAt, i, *profile);
            if (run.ok) {
                skipStops.insert(skipStops.end(), run.skipStops.begin(), run.skipStops.end());
                if (j == 0 && !leading) {
                    timing.offsetLine = "#OFFSET:" + run.offsetText + ";";
                    markerAt[0] = run.startAt;
                }
                for (const std::string& item : run.items)
                    bpms += separator() + item;
                markerAt[j + 1] = run.endAt;
                piecesOf[j] = std::move(run.pieces);
                j += 1;
                continue;
            }
            timing.exact = false; // no written profile keeps the marker: the interval's mean tempo
        }
        // The next interval with a profile ends the run.
        size_t limit = j + 1;
        while (limit < intervals && !profileOf(limit))
            ++limit;
        // The run's end is found by doubling its length while one tempo holds, then halving the
        // gap to the first length that fails: a check costs the run's length, so a song of
        // millions of steady markers (an autofill at one marker a sample) is written in
        // n log n checks instead of n squared.
        RunChoice best;
        size_t held = j;    // the longest end that holds so far (j: none)
        size_t failed = 0;  // the shortest end found to fail (0: none)
        for (size_t length = 1; j + length <= limit; length *= 2) {
            RunChoice choice = chooseRun(markers, moving, stopTime, j, j + length, startAt, i);
            if (!choice.ok) {
                failed = j + length;
                break;
            }
            best = choice;
            held = j + length;
            if (held == limit)
                break;
            if (j + 2 * length > limit) {
                // The last doubling would pass the end: try the whole rest once.
                RunChoice rest = chooseRun(markers, moving, stopTime, j, limit, startAt, i);
                if (rest.ok) {
                    best = rest;
                    held = limit;
                } else {
                    failed = limit;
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
        if (!best.ok) // nothing holds: the plain tempo of the one interval
            best = plainRun(moving, j, j == 0 && !leading ? static_cast<double>(p0) : markerAt[j], i);
        if (j == 0 && !leading) {
            timing.offsetLine = "#OFFSET:" + best.offsetText + ";";
            markerAt[0] = best.offsetPos + static_cast<double>(i) * best.spb;
            bpms += "0.000=" + best.bpmText;
        } else {
            bpms += separator() + formatFixed3(static_cast<double>(i + static_cast<int64_t>(j))) + "=" + best.bpmText;
        }
        for (size_t t = j; t < best.end; ++t) {
            piecesOf[t] = {{static_cast<double>(i + static_cast<int64_t>(t)), best.spb}};
            markerAt[t + 1] = markerAt[t] + best.spb + stopTime[t];
        }
        j = best.end;
    }
    timing.bpmsLine = bpms + ";";

    std::string stopItems = leading ? lead->stopsItems : std::string();
    std::vector<double> earlierInInterval(intervals, 0.0);
    size_t nextSkip = 0;
    auto addStopItem = [&](const std::string& item) { stopItems += (stopItems.empty() ? "" : ",") + item; };
    for (const PlacedStop& stop : placed) {
        const size_t k = stop.interval;
        const double base = markerAt[k] + earlierInInterval[k];
        const std::string beat = stopBeatText(piecesOf[k], base, stop.start);
        earlierInInterval[k] += stop.time;
        // The skips in beat order among the stops.
        for (; nextSkip < skipStops.size() && skipStops[nextSkip].first < readBack(beat); ++nextSkip)
            addStopItem(skipStops[nextSkip].second);
        addStopItem(beat + "=" + stop.seconds);
    }
    for (; nextSkip < skipStops.size(); ++nextSkip)
        addStopItem(skipStops[nextSkip].second);
    if (!stopItems.empty())
        timing.stopsLine = "#STOPS:" + stopItems + ";";
    timing.ok = true;
    return timing;
}

// The value between a line's ":" and its ";".
std::string valueOf(const std::string& line)
{
    const size_t colon = line.find(':');
    if (colon == std::string::npos || line.size() < colon + 2)
        return {};
    return line.substr(colon + 1, line.size() - colon - 2);
}

// Whether a reader gives back the markers and stops from the written tags.
bool readsBack(const WrittenTiming& timing, const std::vector<int64_t>& markers, const std::vector<StopSpan>& stops)
{
    std::vector<TempoEntry> entries;
    std::vector<StopEntry> stopEntries;
    if (!parseTempoList(valueOf(timing.bpmsLine), entries) || entries.empty())
        return false;
    if (!timing.stopsLine.empty() && !parseStopList(valueOf(timing.stopsLine), stopEntries))
        return false;
    const double offset = readDecimal(valueOf(timing.offsetLine));
    const TempoLayout layout = layOutTempo(offset, entries, stopEntries, static_cast<SamplePos>(markers.back()));
    // The reader also places the beats the tempo gives before the first marker, inside the
    // music: the markers are a run among what it reads.
    const auto first = std::find(layout.markers.begin(), layout.markers.end(), static_cast<SamplePos>(markers.front()));
    if (static_cast<size_t>(layout.markers.end() - first) != markers.size() ||
        !std::equal(markers.begin(), markers.end(), first))
        return false;
    if (!timing.exact)
        return true; // the stops are known not to come back as they are
    std::vector<std::pair<SamplePos, SamplePos>> wanted;
    for (const StopSpan& stop : stops)
        if (stop.end > stop.start)
            wanted.push_back({stop.start, stop.end});
    std::vector<std::pair<SamplePos, SamplePos>> got;
    // Stops before the first marker (a lead-in's, before the music) are not the chart's.
    for (const StopSpan& stop : layout.stops)
        if (stop.start >= static_cast<SamplePos>(markers.front()))
            got.push_back({stop.start, stop.end});
    std::sort(wanted.begin(), wanted.end());
    std::sort(got.begin(), got.end());
    return wanted == got;
}

}  // namespace

WrittenTiming timingFromMarkers(const std::vector<SamplePos>& markerList, const std::vector<StopSpan>& stops,
                                const std::vector<TempoProfile>& profiles, const TimingLeadIn* lead)
{
    TimingInput input;
    // Equal neighbours are one marker, with the profile of the last of them (whose interval has
    // a length).
    for (size_t k = 0; k < markerList.size(); ++k) {
        const TempoProfile* profile = k < profiles.size() && !profiles[k].even() ? &profiles[k] : nullptr;
        if (!input.markers.empty() && input.markers.back() == markerList[k]) {
            input.profiles.back() = profile;
            continue;
        }
        input.markers.push_back(markerList[k]);
        input.profiles.push_back(profile);
    }
    // The widest rule first (fewest entries), down to the narrowest, which always lands when
    // the reader's sums agree with ours to a quarter of a sample.
    const LandingRule rules[] = {{0.0, 1.0}, {0.001, 0.999}, {0.0, 0.5}};
    auto compose = [&](const TimingLeadIn* leadIn) {
        WrittenTiming result;
        for (const LandingRule& rule : rules) {
            landing = rule;
            result = composeTiming(input, stops, leadIn);
            if (!result.ok || readsBack(result, input.markers, stops))
                break;
        }
        return result;
    };
    WrittenTiming timing = compose(lead);
    // A lead-in that reads back under no rule gives way to the walk back from the first marker.
    if (lead && timing.ok && !readsBack(timing, input.markers, stops))
        timing = compose(nullptr);
    landing = LandingRule{};
    return timing;
}
