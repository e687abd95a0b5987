#pragma once
// Maps music positions to screen rows: the zoom level, the cursor row and its home row, the
// creeping cursor and the waveform switch. Owns the waveform peak tables.
#include <cstdint>
#include <memory>
#include <string>

#include "chart/Types.h"
#include "timeline/PeakTables.h"

struct DecodedAudio;

class ZoomView {
public:
    // The timer's code for one step of the creeping cursor.
    static constexpr int CreepTick = 19;

    ZoomView();
    ~ZoomView();
    ZoomView(const ZoomView&) = delete;
    ZoomView& operator=(const ZoomView&) = delete;
    static ZoomView* instance();

    int samplesPerPixel() const;
    // The zoom commands (40010, 40011, 40188, 40185) and the creep tick.
    bool handleViewCommand(int code);
    bool setShowWaveform(bool shown);
    void setCreepingCursor(bool on) { creepingCursor_ = on; }
    bool creepingCursor() const { return creepingCursor_; }

    // The row a music position is drawn at while the music stands at `now`, and the position a
    // row stands for.
    int32_t rowOf(double position, SamplePos now) const;
    SamplePos positionOfRow(int32_t row, SamplePos now) const;

    // Rebuilds the peak tables from the music as the player decoded it; the tables read it until
    // the next load or clear, so it must stay until then.
    bool loadWaveform(const DecodedAudio& audio);
    // Decodes a file on its own, keeps it, and builds the tables from it (nothing when it cannot
    // be read).
    bool loadWaveform(const std::string& path);
    bool clearWaveform();
    const PeakTables& peaks() const { return peaks_; }
    // Draws the waveform panels and the cursor lines.
    void drawWaveform();

    bool showWaveform = false;
    int32_t cursorHomeRow = 100;
    int32_t panelCentreX = 250;
    int32_t topRow = 0;
    int32_t bottomRow = 600;
    int32_t cursorRow = 100;
    int32_t zoomLevel = 4;

private:
    void creepTowardHome();

    static inline ZoomView* instance_ = nullptr;
    bool creepingCursor_ = true;
    PeakTables peaks_;
    std::shared_ptr<const DecodedAudio> ownWaveformAudio_; // what loadWaveform(path) decoded
};
