// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The song's music as it would be played, with the assist ticks of one chart and the metronome's
// clicks mixed in at their exact samples, written as a 16-bit stereo WAV at the music's rate: a
// chart maker checks the sync in any player.
#include <string>
#include <vector>

#include "base/Types.h"
#include "timeline/ClickMixer.h"

class BeatChart;
struct Workspace;

struct ExportChoices {
    bool ticks = false;
    bool metronome = false;
    DifficultySlot slot = 0;
    // The music as played at this rate, pitch kept; each click on the sample its song sample
    // plays at, its song sample divided by the rate.
    double rate = 1.0;
};

// A tick on each arrow's sample of the slot (one for arrows that share it), a click on each beat
// marker and a higher one on every fourth from the first; ordered by start.
std::vector<Click> clicksOf(const BeatChart& chart, const ExportChoices& choices);
// Writes the music played at `rate` from its start, with the clicks of `sorted` mixed in after the
// stretch; empty on success, else why the file is not whole.
struct DecodedAudio;
std::string writeStretchedMix(const std::string& path, const DecodedAudio& music, const std::vector<Click>& sorted,
                              double rate);
// Empty on success, else why nothing was written.
std::string exportAudio(const Workspace& workspace, const std::string& path, const ExportChoices& choices);

// The command-line tool: IN.sm OUT.wav [--tick] [--metronome] [--rate R] [--difficulty NAME] (the arguments
// after --export-audio). Messages go to stderr; exit status 0 when the file was written, 2 for
// arguments it does not know.
int exportSongAudio(int argc, const char* const* argv);
