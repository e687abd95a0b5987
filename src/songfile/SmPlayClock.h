// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time at which the games play a beat. It is the tempo sum T(b) of the song file, except
// where T runs back (a negative tempo or a negative stop): the games skip that stretch (a warp),
// so the play stays at the furthest time reached until T passes it again, and notes in the
// stretch are played at its start. Without anything running back, this is T itself.
#include <functional>
#include <vector>

class PlayClock {
public:
    // A beat where T changes its slope or jumps: its value there before the stops at that beat
    // and after them.
    struct Corner {
        double beat = 0;
        double before = 0;
        double after = 0;
    };
    // `at` is T at a beat (before the stops at that beat); the corners are all the beats where
    // T bends or jumps, beat 0 among them, in any order.
    PlayClock(std::function<double(double)> at, std::vector<Corner> corners);

    // The play time of a beat.
    double at(double beat) const;
    // The beats strictly between `from` and `to` where the play time bends: T's own corners, and
    // where the play leaves a skipped stretch. Ascending.
    std::vector<double> bendsBetween(double from, double to) const;

private:
    // The furthest T before `beat`, over the corners before it.
    double peakBefore(double beat) const;

    std::function<double(double)> at_;
    std::vector<Corner> corners_; // by beat
    std::vector<double> peak_;    // peak_[i]: the furthest T up to and through corner i
};
