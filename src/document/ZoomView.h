// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Maps music positions to screen rows: the zoom level, the cursor row and its home row, the
// creeping cursor and the waveform switch. Owns the waveform peak tables.
#include <cstdint>
#include <memory>
#include <string>

#include "base/Types.h"
#include "timeline/PeakTables.h"

class BeatChart;
struct DecodedAudio;

enum class ZoomStep { In, Out, InFull, OutFull };

class ZoomView {
public:
    explicit ZoomView(BeatChart& chart);
    ZoomView(const ZoomView&) = delete;
    ZoomView& operator=(const ZoomView&) = delete;

    int samplesPerPixel() const;
    // One step of the zoom: a level closer or farther, or the closest or farthest level.
    bool zoom(ZoomStep step);
    // One tick of the view timer: while the music plays, the creeping cursor moves a row back
    // toward its home row (the cursor line and target row with it).
    void creepTick(bool playing);
    bool setShowWaveform(bool shown);
    void setCreepingCursor(bool on) { creepingCursor_ = on; }
    bool creepingCursor() const { return creepingCursor_; }

    // The row a music position is drawn at while the music stands at `now`, and the position a
    // row stands for.
    int32_t rowOf(double position, SamplePos now) const;
    SamplePos positionOfRow(int32_t row, SamplePos now) const;

    // Rebuilds the peak tables from the music as the player decoded it; the tables read it until
    // the next load or clear, so it must stay until then.
    bool loadWaveform(const DecodedAudio& audio, int threads = 1);
    // Decodes a file on its own, keeps it, and builds the tables from it (nothing when it cannot
    // be read).
    bool loadWaveform(const std::string& path);
    // Takes tables built elsewhere (a load in the background) from the music the player holds.
    void adoptWaveform(PeakTables&& tables)
    {
        clearWaveform();
        peaks_ = std::move(tables);
    }
    bool clearWaveform();
    const PeakTables& peaks() const { return peaks_; }

    bool showWaveform = false;
    int32_t cursorHomeRow = 100;
    int32_t panelCentreX = 250;
    int32_t topRow = 0;
    int32_t bottomRow = 600;
    int32_t cursorRow = 100;
    int32_t zoomLevel = 4;

private:
    BeatChart& chart_;
    bool creepingCursor_ = true;
    PeakTables peaks_;
    std::shared_ptr<const DecodedAudio> ownWaveformAudio_; // what loadWaveform(path) decoded
};
