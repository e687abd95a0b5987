// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One beat grid (a tempo and a first beat) fitted through the onsets of a whole song, or one grid
// per section where the tempo changes. A beat tracker follows the music a few seconds at a time
// and wanders; a chart needs one straight grid, so the tempo is chosen by how well a grid of it
// lines up with every onset of the song, among the tempo's multiples by how many of its beats
// the music actually sounds, and then fitted to the onsets by least squares.
#include <optional>
#include <vector>

#include "timeline/OnsetDetection.h"

struct TempoCandidate {
    double bpm = 0;
    double firstBeat = 0;   // seconds
    double confidence = 0;  // 0..1: how much of the music's onsets sit on this grid, times how many of its beats sound
};

struct TempoSection {
    double start = 0;       // seconds; the first section starts at 0
    double bpm = 0;
    double firstBeat = 0;   // seconds
    double confidence = 0;
};

struct TempoProposal {
    // The grid the song starts on (the first section's), and the sections' confidence weighed
    // by their onsets.
    double bpm = 0;
    double firstBeat = 0;
    double confidence = 0;
    // One per tempo of the song, in time order; one alone when the tempo stays.
    std::vector<TempoSection> sections;
    // The whole song's tempo candidates, best first (the multiples of the tempo among them).
    std::vector<TempoCandidate> candidates;
};

// The grid through the onsets (in time order); nullopt when there are too few onsets to show a
// beat, or when cancelled through `progress`.
std::optional<TempoProposal> fitBeatGrid(const std::vector<Onset>& onsets, const DetectionProgress& progress = {});
