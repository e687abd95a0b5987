// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tempo and first-beat detection over decoded music: its onsets, and the beat grid through them.
#include <string>
#include <vector>

#include "timeline/BeatGridFit.h"
#include "timeline/OnsetDetection.h"

struct DecodedAudio;

struct TempoDetection {
    enum class Outcome { Found, NoBeat, Cancelled };
    Outcome outcome = Outcome::NoBeat;
    TempoProposal proposal;     // when Found
    std::vector<Onset> onsets;  // every onset found (also when there is no beat)
};

// Runs on the calling thread; `progress` (0..1, false to stop) is called from it now and then.
TempoDetection detectTempo(const DecodedAudio& audio, const DetectionProgress& progress = {});
TempoDetection detectTempo(const std::vector<float>& mono, int sampleRate, const DetectionProgress& progress = {});
