// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The assist tick and the metronome while the music plays: the clicks of the chart shown, handed
// to the audio output, which mixes them in at their exact samples (so they sound with the notes
// they mark, whatever the frame rate and the device's latency). Rebuilt whenever the chart, its
// tempo or stops, the chart shown or the choices change, edits during playback included.
#include <cstdint>

class BeatChart;
class Transport;

class ClickTrack {
public:
    bool ticks = false;
    bool metronome = false;

    // Cheap when nothing changed: a sum over the positions, no allocation.
    void refresh(const BeatChart& chart, Transport& transport);

private:
    uint64_t signature_ = 0;
    bool handed_ = false;
};
