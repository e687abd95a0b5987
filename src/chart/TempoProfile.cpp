// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/TempoProfile.h"

#include <algorithm>
#include <cmath>

namespace tempoprofile {
namespace {

// The knot before and after a share on one axis, the implied ends included.
struct Segment {
    ProfileKnot from;
    ProfileKnot to;
};

// Walks the knots in order, so they must not fall on the chosen axis. For a share exactly on a
// knot, laterOnTies picks the segment that starts there instead of the one that ends there.
template <typename Axis>
Segment segmentAt(const TempoProfile& profile, double share, Axis axis, bool laterOnTies)
{
    ProfileKnot from{0, 0};
    for (const ProfileKnot& knot : profile.knots) {
        if (axis(knot) > share || (!laterOnTies && axis(knot) == share))
            return {from, knot};
        from = knot;
    }
    return {from, ProfileKnot{1, 1}};
}

double along(double share, double from, double to, double valueFrom, double valueTo)
{
    // A segment of no width would divide by zero, so it yields its far value.
    if (!(to > from))
        return valueTo;
    return valueFrom + (share - from) / (to - from) * (valueTo - valueFrom);
}

}  // namespace

double timeShareOfBeat(const TempoProfile& profile, double beatShare)
{
    // The negated comparisons also catch NaN, which is handed back unchanged.
    if (profile.even() || !(beatShare > 0.0) || !(beatShare < 1.0))
        return beatShare;
    const Segment s = segmentAt(profile, beatShare, [](const ProfileKnot& k) { return k.beatShare; }, true);
    return along(beatShare, s.from.beatShare, s.to.beatShare, s.from.timeShare, s.to.timeShare);
}

double beatShareOfTime(const TempoProfile& profile, double timeShare)
{
    if (profile.even() || !(timeShare > 0.0) || !(timeShare < 1.0))
        return timeShare;
    // On a time share that a flat stretch holds, the later segment: the beat after the skip.
    const Segment s = segmentAt(profile, timeShare, [](const ProfileKnot& k) { return k.timeShare; }, true);
    return along(timeShare, s.from.timeShare, s.to.timeShare, s.from.beatShare, s.to.beatShare);
}

double tempoFactorAt(const TempoProfile& profile, double timeShare)
{
    if (profile.even())
        return 1.0;
    const Segment s = segmentAt(profile, std::clamp(timeShare, 0.0, 1.0),
                                [](const ProfileKnot& k) { return k.timeShare; }, true);
    // The slope of the segment, beats over time. With one knot at beat 0.5, time 0.25, the factor
    // is 2 before the knot and 0.5 / 0.75, about 0.67, from it on.
    const double time = s.to.timeShare - s.from.timeShare;
    const double beats = s.to.beatShare - s.from.beatShare;
    return time > 0.0 ? beats / time : 1.0;
}

SplitProfile splitAt(const TempoProfile& profile, double timeShare)
{
    SplitProfile split;
    // A cut at either end, or at NaN, gives two even profiles, and the divisions below never see a
    // zero.
    if (!(timeShare > 0.0) || !(timeShare < 1.0))
        return split;
    const double beatShare = beatShareOfTime(profile, timeShare);
    if (!(beatShare > 0.0) || !(beatShare < 1.0))
        return split;
    std::vector<ProfileKnot> before;
    std::vector<ProfileKnot> after;
    // Each side is rescaled to run from 0 to 1 again. Cutting the knot (0.5, 0.25) at time 0.5
    // falls on beat 0.667, so the first part gets (0.75, 0.5) and the second stays even. A knot
    // exactly on the cut beat is dropped, as the implied ends of both parts stand there.
    for (const ProfileKnot& knot : profile.knots) {
        if (knot.beatShare < beatShare)
            before.push_back({knot.beatShare / beatShare, knot.timeShare / timeShare});
        else if (knot.beatShare > beatShare)
            after.push_back({(knot.beatShare - beatShare) / (1.0 - beatShare), (knot.timeShare - timeShare) / (1.0 - timeShare)});
    }
    split.before = tidied(std::move(before));
    split.after = tidied(std::move(after));
    return split;
}

std::vector<double> tempoFactors(const TempoProfile& profile)
{
    std::vector<double> factors;
    ProfileKnot from{0, 0};
    auto add = [&](const ProfileKnot& to) {
        const double time = to.timeShare - from.timeShare;
        if (time > 0.0)
            factors.push_back((to.beatShare - from.beatShare) / time);
        // Moves on even when the stretch took no time, so the next factor is measured from the end
        // of the skip.
        from = to;
    };
    for (const ProfileKnot& knot : profile.knots)
        add(knot);
    add(ProfileKnot{1, 1});
    return factors;
}

TempoProfile tidied(std::vector<ProfileKnot> knots)
{
    TempoProfile profile;
    ProfileKnot last{0, 0};
    for (ProfileKnot knot : knots) {
        if (!std::isfinite(knot.beatShare) || !std::isfinite(knot.timeShare))
            continue;
        // Compared with the last knot kept, so a dropped knot has no effect on later ones; of two
        // knots on one beat the first stays.
        if (!(knot.beatShare > last.beatShare) || !(knot.beatShare < 1.0))
            continue;
        // Time running back becomes a flat stretch: 0.4 after 0.6 is raised to 0.6.
        knot.timeShare = std::clamp(knot.timeShare, last.timeShare, 1.0);
        profile.knots.push_back(knot);
        last = knot;
    }
    // Knots on the even line change nothing; without any off it the tempo is even.
    const bool anyOff = std::any_of(profile.knots.begin(), profile.knots.end(), [](const ProfileKnot& k) {
        return std::abs(k.timeShare - k.beatShare) > 1e-9;
    });
    if (!anyOff)
        profile.knots.clear();
    return profile;
}

}  // namespace tempoprofile
