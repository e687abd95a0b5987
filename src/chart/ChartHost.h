// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the chart's edits read of the editor around it: where the music stands and how long it is,
// the snap, the rows of the view; and (as a Reporter) where a refusal is reported. The editor implements it over
// its transport and view state; a test may give a plain one.
#include <cstdint>
#include <span>
#include <string>

#include "base/Reporter.h"
#include "base/Types.h"

class ChartHost : public Reporter {
public:
    virtual ~ChartHost() = default;

    // The music: the position (what the listener hears now), its length, and a seek (a target
    // past the end is ignored).
    virtual SamplePos position() const = 0;
    virtual SamplePos musicLength() const = 0;
    virtual void seek(uint32_t samples) = 0;
    // Grid points per beat of the current snap; 0 = No Snap.
    virtual uint32_t snapDivisions() const = 0;

    // The view: the row a music position is drawn at now, the cursor row, its zoom, and whether
    // the waveform (and with it the cursor line) is shown.
    virtual int32_t screenRow(double position) const = 0;
    // The rows of many positions (a song's arrows as it is read), each as screenRow gives it; a
    // host may look at the view once for all of them.
    virtual void screenRows(std::span<const double> positions, std::span<int32_t> rows) const
    {
        for (size_t i = 0; i < positions.size() && i < rows.size(); ++i)
            rows[i] = screenRow(positions[i]);
    }
    virtual int32_t cursorRow() const = 0;
    virtual int32_t samplesPerPixel() const = 0;
    virtual bool waveformShown() const = 0;
    // The cursor row moves to `row`; with `home` the row it creeps back to moves too.
    virtual void moveCursorRow(int32_t row, bool home) = 0;
    // A press or drag at (x, y) on the song position bar.
    virtual void clickPositionBar(int32_t x, int32_t y) = 0;
};
