// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tempo writer's parts share: the rule of where a written position lands, number
// texts, the tempo of one written interval and the choice of a run's tempo and offset.
#include <cstdint>
#include <string>
#include <vector>

namespace smtiming {

double tempoOf(int64_t samples);

// Where a position, as a reader computes it from the written text, must fall after a sample for
// the reader's truncation to give that sample back. A marker read from a file stands for the
// time its beat had somewhere inside its sample, so anywhere inside the sample (within half a
// sample of its middle) keeps it; that lets one tempo hold a steady beat that is not a whole
// number of samples (128 BPM). The writer tries that first, then narrower rules, and keeps the
// first whose text reads back to the same markers: the reader sums the tempo differently, and
// a position on a sample's edge may fall either side.
struct LandingRule {
    double low = 0.0;
    double high = 0.5;
};
extern thread_local LandingRule landing; // the rule of the attempt being composed

bool landsOn(double position, int64_t target);
double readBack(const std::string& text);
std::string fixedText(double value, int decimals);
// The value to as many significant digits (a whole part keeps all its digits), always written
// without an exponent.
std::string generalText(double value, int digits);

// The tempo of one marker interval as written: from each entry's beat (as read back) on, its
// samples per beat. One piece for an even tempo, more for a profile.
struct WrittenPiece {
    double beat = 0;
    double spb = 0;
    bool skip = false; // a negative stop at its beat takes its time back: it plays in no time
};

// Moving time from the interval's first beat to `beat`, and back.
double movingTo(const std::vector<WrittenPiece>& pieces, double beat);
double beatAfter(const std::vector<WrittenPiece>& pieces, double time);

struct RunChoice {
    bool ok = false;
    size_t end = 0;  // the run covers intervals [begin, end)
    double spb = 0;
    std::string bpmText;
    double offsetPos = 0;  // the first run only: where beat 0 lies
    std::string offsetText;
};

// The offset that puts beat `firstBeat` at `first` with `spb` samples per beat, fewest decimals.
void chooseOffset(RunChoice& run, int64_t first, int64_t firstBeat);

}  // namespace smtiming
