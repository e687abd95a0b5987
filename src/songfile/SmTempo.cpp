// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/SmTempo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "base/Numbers.h"
#include "base/TextUtils.h"
#include "songfile/SmLimits.h"
#include "songfile/SmPlayClock.h"

namespace {

// Beats visited before the music start at most, whatever the tempo: far more than any song
// has, and cheap to walk.
constexpr int64_t MaxBeatsBeforeMusic = 1'000'000;

SamplePos toSamplePos(double value)
{
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    if (truncated >= static_cast<double>(std::numeric_limits<SamplePos>::max()))
        return std::numeric_limits<SamplePos>::max();
    if (truncated <= static_cast<double>(std::numeric_limits<SamplePos>::min()))
        return std::numeric_limits<SamplePos>::min();
    return static_cast<SamplePos>(truncated);
}

// Calls visit with each item of a list cut at ",", as tokenizeAtMost cuts it (empty items are
// left out, and a "," just after another starts the next item), until visit returns false.
template <typename Visit>
void forEachItem(std::string_view value, Visit visit)
{
    size_t at = value.find(',');
    if (at == std::string_view::npos)
        return;
    size_t itemStart = 0;
    while (at != std::string_view::npos) {
        if (at > itemStart && !visit(value.substr(itemStart, at - itemStart)))
            return;
        itemStart = at + 1;
        const size_t resume = itemStart + 1;
        at = resume > value.size() ? std::string_view::npos : value.find(',', resume);
    }
    if (itemStart < value.size())
        visit(value.substr(itemStart));
}

// The texts before and after the first "=" of an item; without one, the whole item is the second.
std::pair<std::string_view, std::string_view> splitPair(std::string_view item)
{
    const size_t equals = item.find('=');
    if (equals == std::string_view::npos)
        return {std::string_view(), item};
    return {item.substr(0, equals), item.substr(equals + 1)};
}

// Entries are parsed where they lie in the text, with no list of their texts, into room counted
// first: a list too long is refused before anything is added, and a list that grew by doubling
// would hold its old and new room together.
template <typename Entry, typename Add>
bool parseList(std::string_view value, std::vector<Entry>& entries, Add add)
{
    const size_t room = smlimits::MaxTempoEntries - std::min(entries.size(), smlimits::MaxTempoEntries);
    size_t count = 0;
    forEachItem(value, [&](std::string_view) { return ++count <= room; });
    if (count > room)
        return false;
    if (count == 0) {
        if (room == 0)
            return false;
        const auto [beat, number] = splitPair(value);
        add(beat, number, true);
        return true;
    }
    const size_t needed = entries.size() + count;
    // Exact for the first list; lists after it grow by half, so many short ones stay linear.
    if (needed > entries.capacity())
        entries.reserve(std::max(needed, std::min(entries.size() + entries.size() / 2, smlimits::MaxTempoEntries)));
    forEachItem(value, [&](std::string_view item) {
        const auto [beat, number] = splitPair(item);
        add(beat, number, false);
        return true;
    });
    return true;
}

// T(b), the position of a beat value: the offset, the tempo segments before b and the stops
// before b. Segment sums are kept in a table; the stops are summed from a sorted copy.
class TempoMap {
public:
    TempoMap(double offsetPos, const std::vector<TempoEntry>& entries, const std::vector<StopEntry>& stops)
        : entries_(entries)
    {
        sorted_ = std::is_sorted(entries.begin(), entries.end(),
                                 [](const TempoEntry& a, const TempoEntry& b) { return a.beat < b.beat; });
        // Every table is reserved at its size: grown by doubling, each would hold its old and new
        // room together.
        if (!sorted_) {
            laterBeats_.reserve(entries.size());
            for (size_t k = 1; k < entries.size(); ++k)
                if (!std::isnan(entries[k].beat))
                    laterBeats_.push_back(entries[k].beat);
            std::sort(laterBeats_.begin(), laterBeats_.end());
        }
        stopBeats_.reserve(stops.size());
        for (const StopEntry& stop : stops)
            stopBeats_.push_back({stop.beat, stop.seconds * SamplesPerSecond});
        std::sort(stopBeats_.begin(), stopBeats_.end(),
                  [](const StopBeat& a, const StopBeat& b) { return a.beat < b.beat; });
        stopSums_.reserve(stopBeats_.size() + 1);
        stopSums_.assign(1, 0.0);
        for (const StopBeat& stop : stopBeats_)
            stopSums_.push_back(stopSums_.back() + stop.samples);
        // Without negative stops the pausing stops are all of them: one table serves both.
        if (std::any_of(stopBeats_.begin(), stopBeats_.end(), [](const StopBeat& s) { return s.samples < 0.0; })) {
            movingStopSums_.reserve(stopBeats_.size() + 1);
            movingStopSums_.assign(1, 0.0);
            for (const StopBeat& stop : stopBeats_)
                movingStopSums_.push_back(movingStopSums_.back() + std::max(stop.samples, 0.0));
        }
        prefix_.reserve(entries_.size());
        prefix_.assign(1, offsetPos);
        for (size_t k = 0; k + 1 < entries_.size(); ++k)
            prefix_.push_back(prefix_.back() + segmentLength(k));
    }

    double at(double beat) const
    {
        const size_t j = segmentsBefore(beat);
        const TempoEntry& entry = entries_[j];
        return prefix_[j] + beatsTime(beat - entry.beat, entry.bpm) + stopTimeIn(entry.beat, beat);
    }

    // The time of the stops at exactly this beat.
    double stopsAt(double beat) const
    {
        auto range = std::equal_range(stopBeats_.begin(), stopBeats_.end(), StopBeat{beat, 0.0},
                                      [](const StopBeat& a, const StopBeat& b) { return a.beat < b.beat; });
        double sum = 0.0;
        for (auto s = range.first; s != range.second; ++s)
            sum += s->samples;
        return sum;
    }

    // The time of the stops that pause the arrows (those of positive length) with their beat in
    // [from, to).
    double pausingStopTimeIn(double from, double to) const
    {
        if (!(from < to))
            return 0.0;
        auto byBeat = [](const StopBeat& s, double b) { return s.beat < b; };
        const auto first = std::lower_bound(stopBeats_.begin(), stopBeats_.end(), from, byBeat);
        const auto last = std::lower_bound(stopBeats_.begin(), stopBeats_.end(), to, byBeat);
        const std::vector<double>& sums = movingStopSums_.empty() ? stopSums_ : movingStopSums_;
        return sums[static_cast<size_t>(last - stopBeats_.begin())] - sums[static_cast<size_t>(first - stopBeats_.begin())];
    }

    // The beats where T bends or jumps: every entry's and every stop's, and beat 0.
    std::vector<PlayClock::Corner> corners() const
    {
        std::vector<double> beats;
        beats.reserve(1 + entries_.size() + stopBeats_.size());
        beats.push_back(0.0);
        for (const TempoEntry& e : entries_)
            if (e.beat > 0.0 && std::isfinite(e.beat))
                beats.push_back(e.beat);
        for (const StopBeat& stop : stopBeats_)
            if (stop.beat >= 0.0 && std::isfinite(stop.beat))
                beats.push_back(stop.beat);
        std::sort(beats.begin(), beats.end());
        beats.erase(std::unique(beats.begin(), beats.end()), beats.end());
        std::vector<PlayClock::Corner> list;
        list.reserve(beats.size());
        for (double beat : beats) {
            const double before = at(beat);
            list.push_back({beat, before, before + stopsAt(beat)});
        }
        return list;
    }

    double lastTempoBeat() const
    {
        double last = 0.0;
        for (const TempoEntry& e : entries_)
            last = std::max(last, e.beat);
        if (!stopBeats_.empty())
            last = std::max(last, stopBeats_.back().beat);
        return last;
    }
    double lastBpm() const
    {
        if (sorted_)
            return entries_.back().bpm;
        // The segment a large beat falls into.
        return entries_[segmentsBefore(std::numeric_limits<double>::max())].bpm;
    }

private:
    struct StopBeat {
        double beat;
        double samples;
    };

    // A stretch without beats takes no time, whatever its tempo (even 0).
    static double beatsTime(double beats, double bpm) { return beats == 0.0 ? 0.0 : beats * SamplesPerMinute / bpm; }

    double segmentLength(size_t k) const
    {
        const TempoEntry& from = entries_[k];
        const TempoEntry& to = entries_[k + 1];
        return beatsTime(to.beat - from.beat, from.bpm) + stopTimeIn(from.beat, to.beat);
    }

    // Stop time of the stops whose beat lies in [from, to).
    double stopTimeIn(double from, double to) const
    {
        if (!(from < to))
            return 0.0;
        auto byBeat = [](const StopBeat& s, double b) { return s.beat < b; };
        const auto first = std::lower_bound(stopBeats_.begin(), stopBeats_.end(), from, byBeat);
        const auto last = std::lower_bound(stopBeats_.begin(), stopBeats_.end(), to, byBeat);
        return stopSums_[static_cast<size_t>(last - stopBeats_.begin())] -
               stopSums_[static_cast<size_t>(first - stopBeats_.begin())];
    }

    // The number of entries after the first whose beat is <= beat.
    size_t segmentsBefore(double beat) const
    {
        if (sorted_) {
            const auto after = std::upper_bound(entries_.begin() + 1, entries_.end(), beat,
                                                [](double b, const TempoEntry& e) { return b < e.beat; });
            return static_cast<size_t>(after - entries_.begin() - 1);
        }
        // Unsorted lists count every later entry at or before the beat: a sorted table of their
        // beats answers that without a walk over all of them.
        if (std::isnan(beat))
            return 0;
        return static_cast<size_t>(std::upper_bound(laterBeats_.begin(), laterBeats_.end(), beat) - laterBeats_.begin());
    }

    const std::vector<TempoEntry>& entries_;
    bool sorted_ = true;
    std::vector<double> laterBeats_; // beats of the entries after the first, sorted (unsorted lists only)
    std::vector<StopBeat> stopBeats_;
    std::vector<double> stopSums_;
    std::vector<double> movingStopSums_; // the same, of the stops of positive length only; empty when that is all
    std::vector<double> prefix_;
};

// The time of the stops listed earlier at the same beat as each stop (negative ones left out
// when the play skips them): the stops in beat order, file order kept within a beat. An index
// table costs a few bytes a stop, where a map from beat to time cost dozens.
std::vector<double> earlierStopTimes(const std::vector<StopEntry>& stops, bool warps)
{
    std::vector<uint32_t> byBeat;
    byBeat.reserve(stops.size());
    for (size_t i = 0; i < stops.size(); ++i)
        if (!std::isnan(stops[i].beat))
            byBeat.push_back(static_cast<uint32_t>(i)); // fits: the reader takes at most 100,000
    std::stable_sort(byBeat.begin(), byBeat.end(),
                     [&](uint32_t a, uint32_t b) { return stops[a].beat < stops[b].beat; });
    std::vector<double> earlier(stops.size(), 0.0);
    double sum = 0.0;
    for (size_t k = 0; k < byBeat.size(); ++k) {
        const StopEntry& stop = stops[byBeat[k]];
        if (k == 0 || stops[byBeat[k - 1]].beat != stop.beat)
            sum = 0.0;
        earlier[byBeat[k]] = sum;
        const double ownTime = stop.seconds * SamplesPerSecond;
        // A negative stop is a skip, which the play time holds already.
        if (!(warps && !(ownTime >= 0.0)))
            sum += ownTime;
    }
    return earlier;
}

template <typename PlayTime>
void createStops(PlayTime playTime, const std::vector<StopEntry>& stops, int64_t endBeat, TempoLayout& layout)
{
    // Stops listed earlier at the same beat come first.
    const std::vector<double> earlier = earlierStopTimes(stops, layout.warps);
    // Room for the stops that lie in range only: without music few of them do.
    layout.stops.reserve(static_cast<size_t>(std::count_if(stops.begin(), stops.end(), [&](const StopEntry& stop) {
        return stop.beat >= 0.0 && stop.beat < static_cast<double>(endBeat);
    })));
    for (size_t i = 0; i < stops.size(); ++i) {
        const StopEntry& stop = stops[i];
        const double ownTime = stop.seconds * SamplesPerSecond;
        if (layout.warps && !(ownTime >= 0.0))
            continue;
        if (!(stop.beat >= 0.0 && stop.beat < static_cast<double>(endBeat)))
            continue;
        double start = playTime(stop.beat) + earlier[i];
        if (!std::isfinite(start))
            continue;
        const SamplePos startPos = toSamplePos(start);
        const double length = std::trunc(stop.seconds * SamplesPerSecond);
        layout.stops.push_back({startPos, toSamplePos(static_cast<double>(startPos) + length)});
    }
}

// The tempo inside each marker interval that holds a tempo change or the end of a skip, as
// shares of the interval's beat and of its moving time (the stops of positive length, which the
// chart keeps as stops, taken out).
template <typename PlayTime>
void layOutProfiles(const TempoMap& map, const PlayClock& clock, PlayTime playTime,
                    const std::vector<int64_t>& markerBeats, TempoLayout& layout)
{
    layout.profiles.assign(layout.markers.size(), TempoProfile{});
    for (size_t k = 0; k + 1 < markerBeats.size(); ++k) {
        const double from = static_cast<double>(markerBeats[k]);
        if (markerBeats[k + 1] != markerBeats[k] + 1)
            continue;
        const std::vector<double> bends = clock.bendsBetween(from, from + 1.0);
        if (bends.empty())
            continue;
        const double start = playTime(from);
        const double moving = playTime(from + 1.0) - start - map.pausingStopTimeIn(from, from + 1.0);
        if (!(moving > 0.0) || !std::isfinite(moving))
            continue;
        std::vector<ProfileKnot> knots;
        for (double beat : bends)
            knots.push_back({beat - from, (playTime(beat) - start - map.pausingStopTimeIn(from, beat)) / moving});
        layout.profiles[k] = tempoprofile::tidied(std::move(knots));
    }
}

}  // namespace

bool parseTempoList(std::string_view value, std::vector<TempoEntry>& entries)
{
    return parseList(value, entries, [&](std::string_view beat, std::string_view bpm, bool) {
        entries.push_back({readDecimal(beat), readDecimal(bpm)});
    });
}

bool parseStopList(std::string_view value, std::vector<StopEntry>& entries)
{
    return parseList(value, entries, [&](std::string_view beat, std::string_view seconds, bool single) {
        if (single && (beat.empty() || seconds.empty()))
            return;
        entries.push_back({readDecimal(beat), readDecimal(seconds)});
    });
}

TempoLayout layOutTempo(double offsetSeconds, const std::vector<TempoEntry>& entries,
                        const std::vector<StopEntry>& stops, SamplePos length)
{
    TempoLayout layout;
    if (entries.empty())
        return layout;
    const double offsetPos = offsetSeconds * -SamplesPerSecond;
    const double end = static_cast<double>(length);
    const TempoMap map(offsetPos, entries, stops);

    // Past the last tempo change and the last stop, positions grow by one beat of the last tempo;
    // when that cannot reach the end of the music the generation stops there.
    const double lastChange = map.lastTempoBeat();
    const double lastSpb = SamplesPerMinute / map.lastBpm();
    const double finalBeat = std::isfinite(lastChange) ? std::ceil(lastChange) + 1.0 : 0.0;
    // Whatever the numbers say, no more beats are visited than the music has samples, plus a
    // bounded run before its start: a tempo change or stop at beat 1e30 does not make the
    // generation walk there.
    const double cap = static_cast<double>(length) + 1.0 + static_cast<double>(MaxBeatsBeforeMusic) +
                       std::clamp(finalBeat, 0.0, static_cast<double>(MaxBeatsBeforeMusic));
    int64_t beatLimit = static_cast<int64_t>(std::clamp(finalBeat, 0.0, cap));
    if (lastSpb > 0.0 && std::isfinite(lastSpb)) {
        const double reach = finalBeat + (end - offsetPos) / lastSpb + 2.0;
        beatLimit = std::isnan(reach) ? 0 : static_cast<int64_t>(std::clamp(reach, 0.0, cap));
    }

    layout.warps = std::any_of(entries.begin(), entries.end(), [](const TempoEntry& e) { return e.bpm < 0.0; }) ||
                   std::any_of(stops.begin(), stops.end(), [](const StopEntry& s) { return s.seconds < 0.0; });
    const bool fractionalEntries = std::any_of(entries.begin(), entries.end(),
                                               [](const TempoEntry& e) { return e.beat != std::floor(e.beat); });
    std::optional<PlayClock> clock;
    if (layout.warps || fractionalEntries)
        clock.emplace([&map](double beat) { return map.at(beat); }, map.corners());
    auto playTime = [&](double beat) { return layout.warps ? clock->at(beat) : map.at(beat); };

    // Where the tempo changes, a stretch of beats may play within one sample (a skip, or a tempo
    // so high that it makes one): its beats stay one sample apart, so that no beat is lost and
    // the notes after the stretch keep their beats. A single steady tempo has no such stretch.
    const bool keepEveryBeat = layout.warps || entries.size() > 1;
    int64_t n = 0;
    SamplePos lastMarker = std::numeric_limits<SamplePos>::min();
    std::vector<int64_t> markerBeats; // the song beat of each marker
    auto addMarker = [&](double position) {
        SamplePos marker = toSamplePos(position);
        if (keepEveryBeat && lastMarker != std::numeric_limits<SamplePos>::min() && marker <= lastMarker &&
            lastMarker < std::numeric_limits<SamplePos>::max())
            marker = lastMarker + 1;
        // Otherwise beats closer than a sample apart add nothing new.
        if (marker != lastMarker) {
            if (layout.markers.size() >= smlimits::MaxMarkers) {
                layout.tooManyMarkers = true;
            } else {
                layout.markers.push_back(marker);
                markerBeats.push_back(n);
            }
        }
        lastMarker = marker;
    };

    if (entries.size() == 1 && !layout.warps) {
        const double spb = SamplesPerMinute / entries.front().bpm;
        if (end < offsetPos)
            return layout;
        double pos = offsetPos;
        // Stops of each beat lengthen it; a table of them by beat keeps this linear.
        // An index table of 4 bytes a stop, in the order of (beat, length).
        auto samplesOf = [&](uint32_t i) { return stops[i].seconds * SamplesPerSecond; };
        std::vector<uint32_t> byBeat(stops.size());
        for (size_t i = 0; i < stops.size(); ++i)
            byBeat[i] = static_cast<uint32_t>(i); // fits: the reader takes at most 100,000
        std::sort(byBeat.begin(), byBeat.end(), [&](uint32_t a, uint32_t b) {
            return std::pair(stops[a].beat, samplesOf(a)) < std::pair(stops[b].beat, samplesOf(b));
        });
        size_t nextStop = 0;
        while (nextStop < byBeat.size() && !(stops[byBeat[nextStop]].beat >= 0.0))
            ++nextStop;
        do {
            if (pos >= 0.0)
                addMarker(pos);
            else
                ++layout.beatsBeforeMusic;
            double stopTime = 0.0;
            while (nextStop < byBeat.size() && stops[byBeat[nextStop]].beat < static_cast<double>(n + 1))
                stopTime += samplesOf(byBeat[nextStop++]);
            pos = pos + spb + stopTime;
            ++n;
        } while (!(std::trunc(pos) > end || std::isnan(pos)) && n <= beatLimit && !layout.tooManyMarkers);
    } else {
        for (; n <= beatLimit; ++n) {
            const double position = playTime(static_cast<double>(n));
            // A beat is a marker when its sample, the position truncated, lies in the music: a beat
            // a fraction of a sample after the last one is a marker on it.
            if (std::isnan(position) || std::trunc(position) > end ||
                (keepEveryBeat && lastMarker != std::numeric_limits<SamplePos>::min() && lastMarker >= end))
                break;
            if (position < 0.0)
                ++layout.beatsBeforeMusic;
            else
                addMarker(position);
            if (layout.tooManyMarkers)
                break;
        }
    }
    createStops(playTime, stops, n, layout);
    if (clock)
        layOutProfiles(map, *clock, playTime, markerBeats, layout);
    return layout;
}

double beatPosition(double offsetSeconds, const std::vector<TempoEntry>& entries, const std::vector<StopEntry>& stops,
                    double beat)
{
    if (entries.empty())
        return 0.0;
    return TempoMap(offsetSeconds * -SamplesPerSecond, entries, stops).at(beat);
}
