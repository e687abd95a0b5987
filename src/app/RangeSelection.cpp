// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RangeSelection.h"

#include <algorithm>
#include <cstdint>

#include "app/InputRouting.h"
#include "document/Workspace.h"

namespace {

void deselectAll(BeatChart& chart) { chart.setSelection(false, false); }

// Ranges are made of grid points: without a snap or a beat grid there is nothing to step on.
bool canStep(Workspace& workspace)
{
    return workspace.musicPlayer.snapDivisions() != 0 && workspace.beatChart.beats.size() >= 2;
}

// The grid beat nearest the play position, so both ends of a keyboard range lie on the grid even
// if the music stopped between two points.
double cursorBeat(Workspace& workspace)
{
    BeatChart& chart = workspace.beatChart;
    return chart.nearestSnapBeat(workspace.musicPlayer.position());
}

CommandId plainMove(CommandId command)
{
    switch (command) {
    case CommandId::ExtendUp: return CommandId::CursorUp;
    case CommandId::ExtendDown: return CommandId::CursorDown;
    case CommandId::ExtendPageUp: return CommandId::CursorPageUp;
    // Stands for ExtendPageDown, and for any other command passed in.
    default: return CommandId::CursorPageDown;
    }
}

}  // namespace

void selectRange(Workspace& workspace)
{
    BeatChart& chart = workspace.beatChart;
    // Deselecting comes before the layer test, so hidden arrows leave an empty selection rather
    // than the old one.
    deselectAll(chart);
    if (!chart.layerShown(ObjectKind::Arrow))
        return;
    for (ChartObject& arrow : chart.currentArrows())
        arrow.selected = workspace.beatRange.holds(arrow.beat);
}

void extendRange(Workspace& workspace, CommandId command)
{
    // Without a grid the key does nothing at all: the cursor stays where it is too.
    if (!canStep(workspace))
        return;
    BeatRange& range = workspace.beatRange;
    if (!range.active) {
        range.active = true;
        // The anchor must be read before the cursor moves. Starting at beat 4 and stepping to 4.25
        // gives the range 4 to 4.25; a further step to 4.5 moves only the end.
        range.anchor = cursorBeat(workspace);
    }
    navigate(workspace, plainMove(command));
    range.end = cursorBeat(workspace);
    selectRange(workspace);
}

void extendRangeToRow(Workspace& workspace, int y)
{
    if (!canStep(workspace))
        return;
    BeatRange& range = workspace.beatRange;
    if (!range.active) {
        range.active = true;
        range.anchor = cursorBeat(workspace);
    }
    // Rows are counted from the cursor's row: a click 10 rows below it at 256 samples per pixel
    // lies 2560 samples later. The sum is made in 64 bits, as it can fall below zero or past the
    // music.
    const int64_t position = static_cast<int64_t>(workspace.musicPlayer.position()) +
                             static_cast<int64_t>(y - workspace.chartHost.cursorRow()) *
                                 workspace.chartHost.samplesPerPixel();
    const SamplePos clamped = static_cast<SamplePos>(std::clamp<int64_t>(position, 0, workspace.musicPlayer.length()));
    // Only the range's end follows the click; the play position does not move, unlike with the
    // keys.
    range.end = workspace.beatChart.nearestSnapBeat(clamped);
    selectRange(workspace);
}

void selectAllArrows(Workspace& workspace)
{
    BeatChart& chart = workspace.beatChart;
    workspace.beatRange.clear();
    deselectAll(chart);
    // Writes the flag of each current arrow, so those not shown end up deselected.
    for (ChartObject& arrow : chart.currentArrows())
        arrow.selected = arrow.visible && chart.layerShown(ObjectKind::Arrow);
}

void selectAllTiming(Workspace& workspace)
{
    BeatChart& chart = workspace.beatChart;
    workspace.beatRange.clear();
    deselectAll(chart);
    // Markers and stops go by their own visible flag alone; the layer switches are not asked here.
    for (auto* list : {&chart.beats, &chart.stops})
        for (ChartObject& item : *list)
            item.selected = item.visible;
}
