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

// The fine zoom: samples per row in steps of about 1.26x (a third of an octave), so that every
// third step is one of the five preset levels (1, 8, 64, 512, 4096 samples per row).
namespace zoomsteps {
// The step table up to `limit` samples per row (at least 4096): 1, 2, 3, 4, 5, 6, 8, 10, 13, ...
int64_t samplesAtStep(int32_t step);
// The first step whose samples per row are at least `samples`.
int32_t stepAtOrAbove(int64_t samples);
// The coarsest step: the whole song (`frames` long) on `rows` rows, and never closer than the
// farthest preset.
int32_t farthestStep(int64_t frames, int32_t rows);
inline constexpr int32_t PresetStep[5] = {0, 6, 15, 24, 33};
}  // namespace zoomsteps

class ZoomView {
public:
    explicit ZoomView(BeatChart& chart);
    ZoomView(const ZoomView&) = delete;
    ZoomView& operator=(const ZoomView&) = delete;

    int samplesPerPixel() const;
    // One step of the zoom: a level closer or farther, or the closest or farthest level. From a
    // fine zoom between two levels, a step closer goes to the level below and one farther to
    // the level above.
    bool zoom(ZoomStep step);
    // Fine zoom by `steps` (negative: closer), between single samples per row and the whole
    // song on the view; the position at the cursor row stays there.
    bool zoomFine(int32_t steps);
    // Back to preset level 1..5 (out of range: 5).
    void setPreset(int32_t level);
    // The fine step shown now, and the text the status bar shows for it ("Zoom 1:512").
    int32_t fineStep() const;
    // A fine zoom is shown rather than one of the levels.
    bool betweenLevels() const { return fineSamples_ > 0; }
    std::string statusText() const;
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
    // Shows tables still being built over music that decodes (MusicLoadJob::growingPeaks), read
    // only where they are ready, until the next adopt, load or clear. They must stay until then.
    void showGrowingWaveform(const PeakTables& tables)
    {
        clearWaveform();
        growingPeaks_ = &tables;
    }
    bool clearWaveform();
    // The zoom as it is, to be put back as it was (a song kept aside while another loads).
    struct Zoom {
        int32_t level;
        int64_t fineSamples;
    };
    Zoom zoom() const { return {zoomLevel, fineSamples_}; }
    void setZoom(Zoom zoom)
    {
        zoomLevel = zoom.level;
        fineSamples_ = zoom.fineSamples;
    }
    const PeakTables& peaks() const { return growingPeaks_ != nullptr ? *growingPeaks_ : peaks_; }

    bool showWaveform = false;
    int32_t cursorHomeRow = 100;
    int32_t panelCentreX = 250;
    int32_t topRow = 0;
    int32_t bottomRow = 600;
    int32_t cursorRow = 100;
    int32_t zoomLevel = 4;
    // The rows the view shows, for the zoom that puts the whole song on them.
    int32_t viewRows = 524;

private:
    BeatChart& chart_;
    bool creepingCursor_ = true;
    // Samples per row of a fine zoom between or beyond the levels; 0 while a level is shown.
    int64_t fineSamples_ = 0;
    PeakTables peaks_;
    const PeakTables* growingPeaks_ = nullptr;
    std::shared_ptr<const DecodedAudio> ownWaveformAudio_; // what loadWaveform(path) decoded
};
