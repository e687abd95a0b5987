// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The assist tick and the metronome's clicks: our own short generated sounds, and the mixing of
// them into interleaved stereo 16-bit audio at their exact samples. Each sound is at full strength
// on its first sample, so a click is found in the audio where it was placed.
#include <cstdint>
#include <vector>

#include "base/Types.h"

enum class ClickSound { Tick, Beat, Measure };

struct Click {
    SamplePos start = 0;
    ClickSound sound = ClickSound::Tick;
};

namespace clicks {

// Mono samples of a click: a decaying tone that starts on its peak.
const std::vector<int16_t>& samplesOf(ClickSound sound);
// The longest click, in frames: how far back a window must look for clicks still sounding.
int64_t longestFrames();
// Orders by start, so windows can find their clicks by search.
void sortByStart(std::vector<Click>& list);
// Adds every click of `sorted` that sounds within frames [firstFrame, firstFrame + frames) into
// `stereo` (both channels), clamped to the 16-bit range.
void mixInto(int16_t* stereo, int64_t firstFrame, int64_t frames, const std::vector<Click>& sorted);
// The same for a stream played at `rate` from song frame `origin` (see RateStretcher.h): each click
// starts on the output frame where its song sample sounds, so it stays sharp and exact after the
// music has been stretched. `firstFrame` counts output frames of the stream.
void mixIntoStream(int16_t* stereo, int64_t firstFrame, int64_t frames, const std::vector<Click>& sorted,
                   int64_t origin, double rate);

} // namespace clicks
