#pragma once
// Maps music positions to screen rows: the zoom level, the cursor row and its home row, the
// creeping cursor and the waveform switch. Owns the waveform peak tables.
#include <cstdint>
#include <string>

class ZoomView {
public:
    ZoomView();
    ~ZoomView();
    ZoomView(const ZoomView&) = delete;
    ZoomView& operator=(const ZoomView&) = delete;
    static ZoomView* instance();

    int samplesPerPixel() const;
    bool handleViewCommand(int code);
    bool setShowWaveform(bool shown);
    void setCreepingCursor(bool on) { creepingCursor_ = on; }
    bool creepingCursor() const { return creepingCursor_; }
    bool loadWaveform(const std::string& path);
    bool clearWaveform();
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
    static inline ZoomView* instance_ = nullptr;
    bool creepingCursor_ = true;
};
