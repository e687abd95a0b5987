// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The onsets of a piece of music: where notes and hits begin, to the sample, with how strongly.
// aubio finds them to within a few milliseconds; each is then placed on the sample where the
// energy rises, since a chart needs the beat to about a millisecond.
#include <functional>
#include <optional>
#include <vector>

struct DecodedAudio;

struct Onset {
    double seconds = 0;   // where the sound begins
    double strength = 0;  // the rise of its amplitude (RMS after minus before, full scale 1)
};

// Called with the fraction done (0..1); returning false cancels the work.
using DetectionProgress = std::function<bool(double fraction)>;

// The music mixed to one channel of floats in -1..1.
std::vector<float> monoMix(const DecodedAudio& audio);

// Every onset of the music in time order; nullopt when cancelled through `progress`.
std::optional<std::vector<Onset>> detectOnsets(const std::vector<float>& mono, int sampleRate,
                                               const DetectionProgress& progress = {});

// The onset within `radius` seconds of a place, refined as above; nullopt when nothing rises there.
std::optional<Onset> onsetNear(const std::vector<float>& mono, int sampleRate, double seconds, double radius);
