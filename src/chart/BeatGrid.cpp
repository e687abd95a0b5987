// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/BeatGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace beatgrid {
namespace {

// A note on a stop's beat belongs at the stop's start, where the game plays it. Markers and stop
// ends are whole samples truncated from exact times, so the moving time before a stop, worked
// out from the beat fraction, can come out a sample or two past the stop's start; that small
// excess still means the stop's start, not its end (which may be seconds later).
constexpr double StopStartTolerance = 2.0;

using Span = StopSpan;

// The stops clipped to one marker interval. Almost every interval holds none or one, so a few
// live in place and more spill to the heap.
class SpanList {
public:
    void push(Span span)
    {
        if (count_ < fixed_.size())
            fixed_[count_] = span;
        else {
            if (spill_.empty())
                spill_.assign(fixed_.begin(), fixed_.end());
            spill_.push_back(span);
        }
        ++count_;
    }
    Span* begin() { return spill_.empty() ? fixed_.data() : spill_.data(); }
    Span* end() { return begin() + count_; }
    const Span* begin() const { return spill_.empty() ? fixed_.data() : spill_.data(); }
    const Span* end() const { return begin() + count_; }
    size_t size() const { return count_; }
    void resize(size_t count) { count_ = count; }

private:
    std::array<Span, 6> fixed_;
    std::vector<Span> spill_;
    size_t count_ = 0;
};

// Where a beat fraction lands: base + offset, kept apart so that callers can truncate the offset
// alone or the sum, as their rule says.
struct Place {
    int64_t base;
    double offset;
};

// Orders spans by start and joins those that overlap, in place; returns the new count.
size_t mergeSpans(Span* first, Span* last)
{
    if (last - first < 2)
        return static_cast<size_t>(last - first);
    std::sort(first, last, [](const Span& x, const Span& y) { return x.from < y.from; });
    Span* merged = first;
    for (Span* next = first + 1; next != last; ++next) {
        if (next->from <= merged->to)
            merged->to = std::max(merged->to, next->to);
        else
            *++merged = *next;
    }
    return static_cast<size_t>(merged - first) + 1;
}

// The stop pairs of a grid as spans, each from its earlier to its later end (a dragged end may
// have passed its partner), clipped to [start, end]; empty ones are left out.
template <typename Visit>
void forEachClippedStop(const PositionList& stopEnds, int64_t start, int64_t end, Visit visit)
{
    const size_t pairs = stopEnds.size() / 2;
    for (size_t i = 0; i < pairs; ++i) {
        int64_t from = stopEnds[2 * i];
        int64_t to = stopEnds[2 * i + 1];
        if (to < from)
            std::swap(from, to);
        from = std::max(from, start);
        to = std::min(to, end);
        if (to > from)
            visit(Span{from, to});
    }
}

// False when no stop pair covers any part of [start, end], so that forEachClippedStop would visit
// nothing; true otherwise (an empty stop inside gives true as well, which only costs the full
// look). Most intervals hold no stop, and this is the one look at every stop they need: a pair
// reaches past the start when one of its ends does, and begins before the end likewise.
bool anyStopInside(const PositionList& stopEnds, int64_t start, int64_t end)
{
    const size_t pairs = stopEnds.size() / 2;
    size_t i = 0;
    bool any = false;
#if defined(__SSE2__)
    // Four pairs at a time, when the interval's ends are positions themselves (as they are but
    // for a marker position read as unsigned).
    if (start >= INT32_MIN && end <= INT32_MAX) {
        const __m128i s = _mm_set1_epi32(static_cast<int32_t>(start));
        const __m128i e = _mm_set1_epi32(static_cast<int32_t>(end));
        __m128i hits = _mm_setzero_si128();
        for (; i + 4 <= pairs; i += 4) {
            const size_t k = 2 * i;
            const __m128i a = _mm_setr_epi32(stopEnds[k], stopEnds[k + 2], stopEnds[k + 4], stopEnds[k + 6]);
            const __m128i b = _mm_setr_epi32(stopEnds[k + 1], stopEnds[k + 3], stopEnds[k + 5], stopEnds[k + 7]);
            const __m128i pastStart = _mm_or_si128(_mm_cmpgt_epi32(a, s), _mm_cmpgt_epi32(b, s));
            const __m128i beforeEnd = _mm_or_si128(_mm_cmpgt_epi32(e, a), _mm_cmpgt_epi32(e, b));
            hits = _mm_or_si128(hits, _mm_and_si128(pastStart, beforeEnd));
        }
        any = _mm_movemask_epi8(hits) != 0;
    }
#endif
    for (; i < pairs; ++i) {
        const int64_t a = stopEnds[2 * i];
        const int64_t b = stopEnds[2 * i + 1];
        any |= (a > start || b > start) && (a < end || b < end);
    }
    return any;
}

// The moving time of one marker interval [start, end].
class IntervalClock {
public:
    // The stops are found among all stop pairs of the grid, in whatever order they are.
    IntervalClock(const BeatGrid& grid, int64_t start, int64_t end)
        : start_(start), end_(end)
    {
        if (end <= start || grid.stopEnds.size() < 2 || !anyStopInside(grid.stopEnds, start, end))
            return;
        forEachClippedStop(grid.stopEnds, start, end, [this](Span span) { stops_.push(span); });
        stops_.resize(mergeSpans(stops_.begin(), stops_.end()));
        settle();
    }

    // The stops are taken from spans already ordered and merged (a prepared timeline).
    IntervalClock(const std::vector<Span>& merged, int64_t start, int64_t end)
        : start_(start), end_(end)
    {
        if (end <= start || merged.empty())
            return;
        auto first = std::partition_point(merged.begin(), merged.end(), [start](const Span& x) { return x.to <= start; });
        for (auto span = first; span != merged.end() && span->from < end; ++span)
            stops_.push({std::max(span->from, start), std::min(span->to, end)});
        settle();
    }

    bool hasStops() const { return stops_.size() != 0; }

    // The divisor of beat fractions: the moving time, or the plain length without stops.
    int64_t span() const { return hasStops() ? moving_ : end_ - start_; }

    // Moving time from the interval's start to a position inside it.
    int64_t elapsedAt(int64_t position) const
    {
        int64_t elapsed = position - start_;
        for (const Span& stop : stops_) {
            if (position <= stop.from)
                break;
            elapsed -= std::min(position, stop.to) - stop.from;
        }
        return elapsed;
    }

    // The position at which a fraction of the interval's moving time has passed.
    Place placeOf(double fraction) const
    {
        if (!hasStops())
            return {start_, fraction * static_cast<double>(end_ - start_)};
        const double target = fraction * static_cast<double>(moving_);
        int64_t cursor = start_;
        int64_t passed = 0;  // moving time up to cursor
        for (const Span& stop : stops_) {
            const int64_t gap = stop.from - cursor;
            const double left = target - static_cast<double>(passed);
            if (left <= static_cast<double>(gap))
                return {cursor, left};
            if (left <= static_cast<double>(gap) + StopStartTolerance)
                return {stop.from, 0.0};
            passed += gap;
            cursor = stop.to;
        }
        return {cursor, target - static_cast<double>(passed)};
    }

private:
    void settle()
    {
        int64_t stopped = 0;
        for (const Span& stop : stops_)
            stopped += stop.to - stop.from;
        moving_ = (end_ - start_) - stopped;
        if (moving_ <= 0)
            stops_.resize(0);  // nothing moves: spread the beats over the whole interval
    }

    int64_t start_;
    int64_t end_;
    int64_t moving_ = 0;
    SpanList stops_;
};

double bpmOf(int64_t samples) { return 60.0 / (static_cast<double>(samples) * SecondsPerSample); }

// The first marker past an unsigned position; the caller has made sure one exists after marker 0.
size_t firstMarkerAfter(const PositionList& markers, uint32_t position)
{
    size_t i = 1;
    while (static_cast<uint32_t>(markers[i]) <= position)
        ++i;
    return i;
}

enum class Where { None, Before, Inside, After };

// Which of the three cases a position falls in; Inside leaves the interval's upper marker in i.
Where locate(const PositionList& markers, uint32_t position, size_t* i)
{
    const size_t n = markers.size();
    if (n == 0)
        return Where::None;
    if (position < static_cast<uint32_t>(markers[0]))
        return Where::Before;
    if (position >= static_cast<uint32_t>(markers[n - 1]))
        return Where::After;
    *i = firstMarkerAfter(markers, position);
    return Where::Inside;
}

}  // namespace

double beatAt(const BeatGrid& grid, uint32_t position)
{
    size_t i = 0;
    switch (locate(grid.markers, position, &i)) {
    case Where::None:
    case Where::Before:
        return 0.0;
    case Where::After:
        return static_cast<double>(grid.markers.size());
    case Where::Inside:
        break;
    }
    const int64_t start = static_cast<uint32_t>(grid.markers[i - 1]);
    const int64_t end = static_cast<uint32_t>(grid.markers[i]);
    const IntervalClock clock(grid, start, end);
    const double timeShare = static_cast<double>(clock.elapsedAt(position)) / static_cast<double>(clock.span());
    const TempoProfile* profile = grid.profiles.of(i - 1);
    return static_cast<double>(i) + (profile ? tempoprofile::beatShareOfTime(*profile, timeShare) : timeShare);
}

double tempoAt(const BeatGrid& grid, uint32_t position)
{
    size_t i = 0;
    if (locate(grid.markers, position, &i) != Where::Inside)
        return 0.0;
    const int64_t start = static_cast<uint32_t>(grid.markers[i - 1]);
    const int64_t end = static_cast<uint32_t>(grid.markers[i]);
    const IntervalClock clock(grid, start, end);
    const TempoProfile* profile = grid.profiles.of(i - 1);
    if (!profile)
        return bpmOf(clock.span());
    const double timeShare = static_cast<double>(clock.elapsedAt(position)) / static_cast<double>(clock.span());
    return bpmOf(clock.span()) * tempoprofile::tempoFactorAt(*profile, timeShare);
}

std::optional<int64_t> seekTargetOfBeat(const BeatGrid& grid, double beat)
{
    const PositionList& pos = grid.markers;
    const size_t n = pos.size();
    if (n < 2 || std::isnan(beat))
        return std::nullopt;
    double whole = 0.0;
    const double frac = std::modf(beat, &whole);
    const double count = static_cast<double>(n);
    if (beat < 1.0)
        return static_cast<int64_t>(std::trunc(frac * pos[0]));
    if (beat >= count + 1.0)
        return grid.length;
    if (beat >= count) {
        const int64_t last = pos[n - 1];
        return last + static_cast<int64_t>(std::trunc(frac * static_cast<double>(grid.length - last)));
    }
    const size_t k = static_cast<size_t>(whole);
    const TempoProfile* profile = grid.profiles.of(k - 1);
    const Place place = IntervalClock(grid, pos[k - 1], pos[k]).placeOf(profile ? tempoprofile::timeShareOfBeat(*profile, frac) : frac);
    return place.base + static_cast<int64_t>(std::trunc(place.offset));
}

namespace {

// Beat to sample over any marker list. The caller says whether stops reach into an interval and
// makes the interval's clock for those that have some; the others, nearly all of them, are spread
// linearly right here, as the clock would spread them.
template <typename Markers, typename HasStops, typename MakeClock, typename ProfileOf>
int32_t sampleOfBeatOver(const Markers& pos, double beat, HasStops hasStopsInside, MakeClock makeClock,
                         ProfileOf profileOf)
{
    const size_t n = pos.size();
    const double count = static_cast<double>(n);
    if (!(beat >= 1.0 && beat <= count))
        return -1;
    if (beat == count)
        return pos[n - 1];
    const size_t k = static_cast<size_t>(beat);  // beat >= 1: truncating is flooring
    const TempoProfile* profile = profileOf(k - 1);
    const double beatShare = beat - static_cast<double>(k);
    const double fraction = profile ? tempoprofile::timeShareOfBeat(*profile, beatShare) : beatShare;
    const int64_t start = pos[k - 1];
    const int64_t end = pos[k];
    const Place place = end > start && hasStopsInside(start, end) ? makeClock(start, end).placeOf(fraction)
                                                                   : Place{start, fraction * static_cast<double>(end - start)};
    return static_cast<int32_t>(std::trunc(place.offset + static_cast<double>(place.base)));
}

}  // namespace

int32_t sampleOfBeat(const BeatGrid& grid, double beat)
{
    return sampleOfBeatOver(
        grid.markers, beat, [&](int64_t start, int64_t end) { return anyStopInside(grid.stopEnds, start, end); },
        [&](int64_t start, int64_t end) { return IntervalClock(grid, start, end); },
        [&](size_t marker) { return grid.profiles.of(marker); });
}

double nearestGridBeat(const BeatGrid& grid, SamplePos position, uint32_t divisions)
{
    const PositionList& pos = grid.markers;
    const size_t n = pos.size();
    if (n < 2)
        return 0.0;

    // The last marker (in list order) at or before the position, or -1.
    int64_t k = -1;
    for (size_t i = n; i-- > 0;) {
        if (pos[i] <= position) {
            k = static_cast<int64_t>(i);
            break;
        }
    }

    double f = 0.0;
    auto plainShare = [&](int64_t start, int64_t end) {
        return end == start ? 0.0 : static_cast<double>(position - start) / static_cast<double>(end - start);
    };
    if (k == -1) {
        f = plainShare(0, pos[0]);
    } else if (k == static_cast<int64_t>(n) - 1) {
        f = plainShare(pos[n - 1], grid.length);
    } else {
        const IntervalClock clock(grid, pos[static_cast<size_t>(k)], pos[static_cast<size_t>(k) + 1]);
        const int64_t span = clock.span();
        f = span == 0 ? 0.0 : static_cast<double>(clock.elapsedAt(position)) / static_cast<double>(span);
        if (const TempoProfile* profile = grid.profiles.of(static_cast<size_t>(k)))
            f = tempoprofile::beatShareOfTime(*profile, f);
    }

    double point = f;
    if (divisions != 0) {
        const double e = 1.0 / divisions;
        // The smallest whole m >= 0 with e * m >= f.
        double m = 0.0;
        if (f > 0.0) {
            m = std::ceil(f * divisions);
            while (m > 0.0 && e * (m - 1.0) >= f)
                m -= 1.0;
            while (e * m < f)
                m += 1.0;
        }
        const double earlier = e * (m - 1.0);
        const double later = e * m;
        point = (f - earlier) < (later - f) ? earlier : later;
    }
    return k == -1 ? point : point + static_cast<double>(k) + 1.0;
}

int64_t movingTimeOf(const BeatGrid& grid, size_t first)
{
    if (first + 1 >= grid.markers.size())
        return 0;
    return IntervalClock(grid, grid.markers[first], grid.markers[first + 1]).span();
}

namespace {

template <typename Better>
double extremeTempo(const BeatGrid& grid, double start, Better better)
{
    double result = start;
    const PositionList& pos = grid.markers;
    for (size_t i = 0; i + 1 < pos.size(); ++i) {
        if (pos[i] == pos[i + 1])
            continue;  // equal neighbours are one marker
        const double bpm = bpmOf(IntervalClock(grid, pos[i], pos[i + 1]).span());
        if (const TempoProfile* profile = grid.profiles.of(i)) {
            // Each tempo inside the interval, not their mean.
            for (double factor : tempoprofile::tempoFactors(*profile))
                if (better(bpm * factor, result))
                    result = bpm * factor;
            continue;
        }
        if (better(bpm, result))
            result = bpm;
    }
    return result;
}

}  // namespace

double lowestTempo(const BeatGrid& grid)
{
    return extremeTempo(grid, 65536.0, [](double bpm, double best) { return bpm < best; });
}

double highestTempo(const BeatGrid& grid)
{
    return extremeTempo(grid, 0.0, [](double bpm, double best) { return bpm > best; });
}

std::string normalTimeText(SamplePos position)
{
    constexpr SamplePos SamplesPerHour = SamplesPerMinute * 60;
    const SamplePos hours = position / SamplesPerHour;
    SamplePos rest = position % SamplesPerHour;
    const SamplePos minutes = rest / SamplesPerMinute;
    rest %= SamplesPerMinute;
    const SamplePos seconds = rest / SampleRate;
    rest %= SampleRate;
    const auto milliseconds = static_cast<int32_t>(std::trunc(rest * MillisecondsPerSample));
    char text[48];
    std::snprintf(text, sizeof text, "%d:%02d:%02d:%03d", hours, minutes, seconds, milliseconds);
    return text;
}

}  // namespace beatgrid

BeatTimeline::BeatTimeline(const BeatGrid& grid)
{
    markers_.reserve(grid.markers.size());
    for (size_t i = 0; i < grid.markers.size(); ++i)
        markers_.push_back(grid.markers[i]);
    if (grid.profiles.any()) {
        profiles_.reserve(grid.markers.size());
        for (size_t i = 0; i < grid.markers.size(); ++i)
            profiles_.push_back(grid.profiles.of(i));
    }
    constexpr int64_t Everything = std::numeric_limits<int64_t>::max();
    beatgrid::forEachClippedStop(grid.stopEnds, std::numeric_limits<int64_t>::min(), Everything,
                                 [this](beatgrid::StopSpan span) { stops_.push_back(span); });
    stops_.resize(beatgrid::mergeSpans(stops_.data(), stops_.data() + stops_.size()));
}

int32_t BeatTimeline::sampleOfBeat(double beat) const
{
    // The stops are ordered, merged and not empty: the first one ending after the start decides.
    auto hasStopsInside = [this](int64_t start, int64_t end) {
        const auto first = std::partition_point(stops_.begin(), stops_.end(),
                                                [start](const beatgrid::StopSpan& x) { return x.to <= start; });
        return first != stops_.end() && first->from < end;
    };
    return beatgrid::sampleOfBeatOver(
        markers_, beat, hasStopsInside,
        [this](int64_t start, int64_t end) { return beatgrid::IntervalClock(stops_, start, end); },
        [this](size_t marker) { return marker < profiles_.size() ? profiles_[marker] : nullptr; });
}
