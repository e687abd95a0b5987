// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/EditorHost.h"

#include <cmath>

#include "document/MusicPlayer.h"
#include "document/PositionBar.h"
#include "document/WindowServices.h"
#include "document/ZoomView.h"

// Answers the chart's questions about the editor by forwarding them to the music player, zoom
// view, position bar and window services. It holds references to those four and copies none of
// their state, so they must outlive it. Only the mapping from samples to rows is computed here.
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
    // The double position keeps the division fractional: cursor row 100, music at 44100, 100
    // samples per pixel and position 44350 give 102.5, cut to 102. Truncation goes toward zero, so
    // -0.5 also lands on row 0.
    const double row = zoom_.cursorRow + (position - music_.position()) / zoom_.samplesPerPixel();
    return static_cast<int32_t>(std::trunc(row));
}

void EditorHost::screenRows(std::span<const double> positions, std::span<int32_t> rows) const
{
    // The same sum as screenRow's, with the position and the zoom read once.
    const int32_t cursorRow = zoom_.cursorRow;
    const SamplePos now = music_.position();
    const int samplesPerPixel = zoom_.samplesPerPixel();
    // Stops at the shorter span; rows beyond it keep their old values.
    for (size_t i = 0; i < positions.size() && i < rows.size(); ++i)
        rows[i] = static_cast<int32_t>(std::trunc(cursorRow + (positions[i] - now) / samplesPerPixel));
}

int32_t EditorHost::cursorRow() const { return zoom_.cursorRow; }
int32_t EditorHost::samplesPerPixel() const { return zoom_.samplesPerPixel(); }
bool EditorHost::waveformShown() const { return zoom_.showWaveform; }

// Without `home`, cursorHomeRow keeps its earlier value.
void EditorHost::moveCursorRow(int32_t row, bool home)
{
    zoom_.cursorRow = row;
    if (home)
        zoom_.cursorHomeRow = row;
}

void EditorHost::clickPositionBar(int32_t x, int32_t y) { bar_.clickAt(x, y); }
void EditorHost::report(const std::string& text, const std::string& caption) { ui_.messageBox(text, caption); }
