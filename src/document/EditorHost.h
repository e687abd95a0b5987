// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's view of the editor around it: the music's position and length through the
// transport, the snap through the music player, the rows through the zoom view, clicks on the
// position bar, and reports through the window services.
#include "chart/ChartHost.h"

class MusicPlayer;
class PositionBar;
class WindowServices;
class ZoomView;

class EditorHost : public ChartHost {
public:
    EditorHost(MusicPlayer& music, ZoomView& zoom, PositionBar& bar, WindowServices& ui);

    SamplePos position() const override;
    SamplePos musicLength() const override;
    void seek(uint32_t samples) override;
    uint32_t snapDivisions() const override;
    int32_t screenRow(double position) const override;
    void screenRows(std::span<const double> positions, std::span<int32_t> rows) const override;
    int32_t cursorRow() const override;
    int32_t samplesPerPixel() const override;
    bool waveformShown() const override;
    void moveCursorRow(int32_t row, bool home) override;
    void clickPositionBar(int32_t x, int32_t y) override;
    void report(const std::string& text, const std::string& caption = {}) override;

private:
    MusicPlayer& music_;
    ZoomView& zoom_;
    PositionBar& bar_;
    WindowServices& ui_;
};
