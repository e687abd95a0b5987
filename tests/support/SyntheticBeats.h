// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Generated music of known beat: click tracks, drum tracks and chords over a kick pattern, at a
// tempo (with an optional change), a first beat, noise and swing, one channel at 44100.
#include <cstdint>
#include <vector>

namespace synthbeats {

enum class Material { Clicks, Drums, ChordsAndKick };

struct Spec {
    Material material = Material::Clicks;
    double bpm = 120;
    double firstBeat = 0.5;     // seconds
    double seconds = 20;
    double noise = 0;           // RMS of white noise added throughout, full scale 1
    double swing = 0;           // 0: none; else a soft off-beat click at this fraction of each beat
    int changeAtBeat = -1;      // the beat from which bpmAfter holds (-1: no change)
    double bpmAfter = 0;
    uint32_t seed = 1;
};

// The time of every beat in the music, in seconds.
std::vector<double> beatTimes(const Spec& spec);
// The music, mono floats in -1..1 at 44100 frames per second.
std::vector<float> render(const Spec& spec);
// The same as interleaved 16-bit stereo, as decoding gives it.
std::vector<int16_t> renderStereo16(const Spec& spec);

}  // namespace synthbeats
