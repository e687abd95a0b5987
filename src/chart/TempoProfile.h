// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tempo inside one marker interval, when it is not even: a song file may change the tempo
// between two whole beats, or skip a stretch (a warp). The profile maps the share of the
// interval's beat that has passed to the share of its moving time (its length less the stops
// inside it) that has passed, as a line through knots. Being shares, it scales with the
// interval when one of its markers moves.
#include <cstdint>
#include <vector>

struct ProfileKnot {
    double beatShare = 0; // 0 < beatShare < 1, rising from knot to knot
    double timeShare = 0; // 0 <= timeShare <= 1, never falling
};

struct TempoProfile {
    // The inner knots; (0, 0) and (1, 1) are implied. No knots: the even tempo.
    std::vector<ProfileKnot> knots;

    bool even() const { return knots.empty(); }
    bool operator==(const TempoProfile&) const = default;
};

namespace tempoprofile {

// Share of the moving time at a share of the beat (0..1; outside, the ends).
double timeShareOfBeat(const TempoProfile& profile, double beatShare);
// Share of the beat at a share of the moving time; inside a skipped stretch (no time for some
// beats) the beat after it, where the music goes on.
double beatShareOfTime(const TempoProfile& profile, double timeShare);
// The local tempo's factor over the interval's mean tempo at a share of the moving time.
double tempoFactorAt(const TempoProfile& profile, double timeShare);
// The two profiles of an interval cut at a share of its moving time (each the shares of its own
// part), so that every tempo change stays at its time.
struct SplitProfile {
    TempoProfile before;
    TempoProfile after;
};
SplitProfile splitAt(const TempoProfile& profile, double timeShare);
// The factors of every stretch between knots that takes time.
std::vector<double> tempoFactors(const TempoProfile& profile);
// Knots cleaned of anything a file can throw at them: shares outside 0..1 or not finite, beats
// out of order, time running back. What is left is a profile the functions above accept; knots
// that add nothing (on the even line) are dropped.
TempoProfile tidied(std::vector<ProfileKnot> knots);

}  // namespace tempoprofile
