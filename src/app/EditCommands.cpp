// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EditCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <optional>

#include "app/ArrowClipboard.h"
#include "app/RangeSelection.h"
#include "app/Shell.h"
#include "chart/BlockTransforms.h"
#include "document/Workspace.h"

namespace EditCommands {

namespace {

// Carries out the editing commands on the selected arrows and markers of the workspace's chart.
// Copy and cut turn the arrows into offsets from a starting beat and put them on the system
// clipboard as text; paste reads that text back and adds the offsets to the cursor's beat. The
// transforms work on the selection in place. Commands that cannot go ahead say why in the status
// bar and leave the chart as it was.
const char* const NoTimingQuestion =
    "The selection holds every beat marker: the song will have no timing left. Delete it anyway?";

// Slack for comparing beats, which are sums of fractions in floating point: an arrow meant for
// beat 5 may sit a hair beside it.
constexpr double BeatTolerance = 1e-9;

void tell(Workspace& workspace, const char* text) { workspace.statusBar.setText(0, text); }

// The pointers lead into the chart's own list, so they hold only until arrows are inserted or
// removed.
std::vector<ChartObject*> selectedArrows(BeatChart& chart)
{
    std::vector<ChartObject*> chosen;
    for (ChartObject& arrow : chart.currentArrows())
        if (arrow.selected && arrow.visible)
            chosen.push_back(&arrow);
    return chosen;
}

// The selected arrows of the current difficulty from the start of the range (or of the first
// of them), and the range's length; nothing when no arrow is selected.
std::optional<ClipArrows> copiedArrows(Workspace& workspace)
{
    const std::vector<ChartObject*> chosen = selectedArrows(workspace.beatChart);
    if (chosen.empty()) {
        tell(workspace, "Nothing to copy: select some arrows first.");
        return std::nullopt;
    }
    double first = chosen.front()->beat;
    double last = chosen.front()->beat;
    for (const ChartObject* arrow : chosen) {
        first = std::min(first, arrow->beat);
        last = std::max(last, arrow->beat);
    }
    const BeatRange& range = workspace.beatRange;
    // The range can only widen the span. Arrows at beats 5 and 6.5 with a range from 4 to 8 give a
    // length of 4 and offsets 1 and 2.5, so the empty space around them is copied too.
    if (range.active) {
        first = std::min(first, range.first());
        last = std::max(last, range.last());
    }
    ClipArrows clip;
    clip.length = last - first;
    for (const ChartObject* arrow : chosen)
        clip.arrows.push_back({arrow->beat - first, arrow->column});
    return clip;
}

}  // namespace

void deleteSelection(CommandContext& context, CommandId)
{
    Workspace& workspace = context.workspace;
    BeatChart& chart = workspace.beatChart;
    // all_of is true for an empty list, hence the first test: a chart without markers must not
    // raise the question.
    const bool everyMarker = !chart.beats.empty() && std::all_of(chart.beats.begin(), chart.beats.end(), [](const ChartObject& b) {
        return b.selected && b.visible;
    });
    if (everyMarker && !workspace.windowServices.askYesNo(NoTimingQuestion))
        return;
    chart.deleteSelected();
    // The range goes with the selection; a No above returns early and keeps both.
    workspace.beatRange.clear();
}

void selectAll(CommandContext& context, CommandId) { selectAllArrows(context.workspace); }
// The leading :: picks the global function; the plain name would find this command itself.
void selectAllTiming(CommandContext& context, CommandId) { ::selectAllTiming(context.workspace); }
void extendRange(CommandContext& context, CommandId command) { ::extendRange(context.workspace, command); }

void copy(CommandContext& context, CommandId)
{
    if (const std::optional<ClipArrows> clip = copiedArrows(context.workspace))
        QGuiApplication::clipboard()->setText(QString::fromStdString(clipText(*clip)));
}

void cut(CommandContext& context, CommandId)
{
    Workspace& workspace = context.workspace;
    // Copied before anything is removed. With no arrows selected, copiedArrows() has already told
    // the user and the chart is not touched.
    const std::optional<ClipArrows> clip = copiedArrows(workspace);
    if (!clip)
        return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(clipText(*clip)));
    // Only the arrows go; selected markers and stops stay.
    BeatChart& chart = workspace.beatChart;
    // deleteSelected() is not limited to arrows, so markers and stops are deselected first. They
    // stay deselected afterwards.
    for (auto* list : {&chart.beats, &chart.stops})
        for (ChartObject& item : *list)
            item.selected = false;
    chart.deleteSelected();
}

// The arrows go to the cursor's row at their offsets, into the current difficulty; arrows there
// before, within the pasted range, are replaced. A paste that would put an arrow before the first
// marker or past the last is refused whole.
void paste(CommandContext& context, CommandId)
{
    Workspace& workspace = context.workspace;
    BeatChart& chart = workspace.beatChart;
    const std::optional<ClipArrows> clip = parseClipText(QGuiApplication::clipboard()->text().toStdString());
    if (!clip || clip->arrows.empty()) {
        tell(workspace, "The clipboard holds no arrows to paste.");
        return;
    }
    if (chart.beats.size() < 2) {
        tell(workspace, "Arrows can be pasted once there are two beat markers.");
        return;
    }
    // With a snap set the paste starts on the nearest snap line, otherwise exactly at the cursor.
    const double start = workspace.musicPlayer.snapDivisions() != 0
                             ? chart.nearestSnapBeat(workspace.musicPlayer.position())
                             : chart.beatAtPosition();
    // Beats count from 1 at the first marker, so the number of markers is also the beat of the
    // last one.
    const double lastBeat = static_cast<double>(chart.beats.size());
    // All arrows are checked before the first change, so a refusal leaves the chart intact. With 5
    // markers, start 4 and offset 1.5 give 5.5, past beat 5, and nothing is pasted.
    for (const ClipArrow& arrow : clip->arrows) {
        const double beat = start + arrow.offset;
        // Written as a negated range test so that a NaN, which fails every comparison, is refused
        // as well.
        if (!(beat >= 1.0 - BeatTolerance && beat <= lastBeat + BeatTolerance)) {
            tell(workspace, "The arrows do not fit here: they would reach before the first or past the last beat marker.");
            return;
        }
    }
    // The copied length counts, not the last arrow, so blank space at the end also clears what
    // lies under it. Start 3 and length 4 clear beats 3 to 7 in every column.
    const double end = start + clip->length;
    std::erase_if(chart.currentArrows(), [&](const ChartObject& arrow) {
        return arrow.beat >= start - BeatTolerance && arrow.beat <= end + BeatTolerance;
    });
    workspace.beatRange.clear();
    chart.setSelection(false, false);
    // The finest grid, so each arrow gets the colour of the coarsest note value it sits on.
    for (const ClipArrow& arrow : clip->arrows)
        chart.insert(AddArrowAt, arrow.column, 192, chart.currentSlot(), 0, start + arrow.offset);
    chart.normalize();
    // Selects by position, which finds just the pasted arrows because the older ones in this span
    // were erased above. It comes after normalize(), so the flags are set on the final list.
    for (ChartObject& arrow : chart.currentArrows())
        arrow.selected = arrow.beat >= start - BeatTolerance && arrow.beat <= end + BeatTolerance;
    chart.noteEdit(false);
}

void transform(CommandContext& context, CommandId command)
{
    using namespace blocktransform;
    Workspace& workspace = context.workspace;
    BeatChart& chart = workspace.beatChart;
    if (selectedCount(chart) == 0) {
        tell(workspace, "Select some arrows first.");
        return;
    }
    const uint32_t divisions = workspace.musicPlayer.snapDivisions();
    switch (command) {
    case CommandId::MoveEarlier:
    case CommandId::MoveLater: {
        if (divisions == 0) {
            tell(workspace, "Arrows move by one snap step: choose a snap first.");
            return;
        }
        // The floating-point numerator avoids integer division: 4 divisions give a step of 0.25,
        // or -0.25 for earlier.
        const double step = (command == CommandId::MoveEarlier ? -1.0 : 1.0) / divisions;
        // A false result means the move was refused; the user is told that the block has reached
        // an end.
        if (!moveSelected(chart, step))
            tell(workspace, "The arrows cannot move there: one would pass the first or the last beat marker.");
        break;
    }
    case CommandId::Mirror: remapSelected(chart, blocktransform::Mirror); break;
    case CommandId::Flip: remapSelected(chart, blocktransform::Flip); break;
    case CommandId::MirrorAndFlip: remapSelected(chart, blocktransform::MirrorAndFlip); break;
    case CommandId::ShuffleColumns:
        // The seed is read for this shuffle first and advanced after it, so the order of these two
        // calls matters.
        remapSelected(chart, shuffledColumns(context.shell.shuffleSeed()));
        context.shell.nextShuffleSeed();
        break;
    case CommandId::QuantizeToSnap:
        if (divisions == 0) {
            tell(workspace, "Quantize to Snap needs a snap.");
            return;
        }
        quantizeSelected(chart, divisions);
        break;
    default: break;
    }
}

}  // namespace EditCommands
