#include "app/EditCommands.h"

#include <algorithm>

#include "app/RangeSelection.h"
#include "document/Workspace.h"

namespace EditCommands {

namespace {

const char* const NoTimingQuestion =
    "The selection holds every beat marker: the song will have no timing left. Delete it anyway?";

}  // namespace

void deleteSelection(CommandContext& context, CommandId)
{
    Workspace& workspace = context.workspace;
    BeatChart& chart = workspace.beatChart;
    const bool everyMarker = !chart.beats.empty() && std::all_of(chart.beats.begin(), chart.beats.end(), [](const ChartObject& b) {
        return b.selected && b.visible;
    });
    if (everyMarker && !workspace.windowServices.askYesNo(NoTimingQuestion))
        return;
    chart.deleteSelected();
    workspace.beatRange.clear();
}

void selectAll(CommandContext& context, CommandId) { selectAllArrows(context.workspace); }
void selectAllTiming(CommandContext& context, CommandId) { ::selectAllTiming(context.workspace); }
void extendRange(CommandContext& context, CommandId command) { ::extendRange(context.workspace, command); }

}  // namespace EditCommands
