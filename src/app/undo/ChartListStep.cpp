// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/undo/ChartListStep.h"

#include "document/Workspace.h"

// Copies both sides of what a chart action can touch: the kept save data and the arrows of every
// difficulty slot, with the edit counts.
ChartListState ChartListState::capture(const Workspace& workspace)
{
    ChartListState state;
    state.keep = workspace.smFile.kept();
    state.arrows = workspace.beatChart.arrows;
    state.difficulty = workspace.beatChart.difficulty();
    state.contentEdits = workspace.beatChart.contentEdits;
    state.songEdits = workspace.songInfo.edits;
    return state;
}

void ChartListState::restore(Workspace& workspace) const
{
    workspace.smFile.restoreKept(keep);
    BeatChart& chart = workspace.beatChart;
    chart.arrows = arrows;
    chart.setDifficulty(difficulty);
    // Assigned after setDifficulty, so the captured count stands whatever the setter does to it.
    chart.contentEdits = contentEdits;
    workspace.songInfo.edits = songEdits;
    // Restored notes take the visibility of their layer as it is now.
    chart.setLayerShown(ObjectKind::Arrow, chart.layerShown(ObjectKind::Arrow));
}

// Adds the heap buffers to the fixed size. Capacity is used rather than size, because reserved
// room takes memory too.
size_t ChartListState::bytes() const
{
    size_t total = sizeof(ChartListState) + keep.fileBytes.capacity();
    total += keep.statements.capacity() * sizeof(KeptStatement);
    for (const KeptSlot& slot : keep.charts)
        total += slot.aside.capacity() * sizeof(KeptNote);
    for (const std::vector<ChartObject>& list : arrows)
        total += list.capacity() * sizeof(ChartObject);
    return total;
}

ChartListStep::ChartListStep(const QString& text, ChartListState before, ChartListState after, Workspace& workspace)
    : QUndoCommand(text)
    , before_(std::move(before))
    , after_(std::move(after))
    , workspace_(workspace)
{
}

void ChartListStep::undo()
{
    before_.restore(workspace_);
    // Lets the next redo() put the later state back.
    done_ = false;
}

void ChartListStep::redo()
{
    // QUndoStack::push calls redo() at once, when the action has already been done; done_ starts
    // true, so that first call changes nothing.
    if (done_)
        return;
    after_.restore(workspace_);
    done_ = true;
}
