// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/EditorHost.h"

#include <cmath>

#include "document/MusicPlayer.h"
#include "document/PositionBar.h"
#include "document/WindowServices.h"
#include "document/ZoomView.h"

// Answers the chart's questions about the editor by passing them on to four objects, which it
// holds by reference and which must outlive it. It caches nothing, so each query reads the value
// of the moment.
EditorHost::EditorHost(MusicPlayer& music, ZoomView& zoom, PositionBar& bar, WindowServices& ui)
    : music_(music)
    , zoom_(zoom)
    , bar_(bar)
    , ui_(ui)
{
}

SamplePos EditorHost::position() const { return music_.position(); }
SamplePos EditorHost::musicLength() const { return music_.length(); }
void EditorHost::seek(uint32_t samples) { music_.seek(samples); }
uint32_t EditorHost::snapDivisions() const { return music_.snapDivisions(); }

// The view mapping without the clamp of the layers: cursor row plus the offset over the zoom.
int32_t EditorHost::screenRow(double position) const
{
    // Later positions get higher row numbers: with the cursor on row 100 and 50 samples per pixel,
    // a position 1000 samples ahead is on row 120.
    const double row = zoom_.cursorRow + (position - music_.position()) / zoom_.samplesPerPixel();
    return static_cast<int32_t>(std::trunc(row));
}

int32_t EditorHost::cursorRow() const { return zoom_.cursorRow; }
int32_t EditorHost::samplesPerPixel() const { return zoom_.samplesPerPixel(); }
bool EditorHost::waveformShown() const { return zoom_.showWaveform; }

void EditorHost::moveCursorRow(int32_t row, bool home)
{
    // The home row changes only on request; otherwise the cursor row moves away from it.
    zoom_.cursorRow = row;
    if (home)
        zoom_.cursorHomeRow = row;
}

void EditorHost::clickPositionBar(int32_t x, int32_t y) { bar_.clickAt(x, y); }
void EditorHost::report(const std::string& text, const std::string& caption) { ui_.messageBox(text, caption); }
