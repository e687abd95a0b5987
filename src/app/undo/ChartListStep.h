// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An action on the song's list of charts (a new chart, a chart's difficulty, meter or
// description, a deleted or copied chart) as an undo step. Such an action can move charts
// between slots and changes what a save keeps beside the chart, so the step holds the whole of
// both on each side; these actions are rare, and the other steps stay small.
#include <QUndoCommand>
#include <array>
#include <vector>

#include "chart/ChartObject.h"
#include "songfile/SmKeep.h"

struct Workspace;

struct ChartListState {
    SongKeep keep;
    std::array<std::vector<ChartObject>, DifficultySlotCount> arrows;
    int32_t difficulty = 0;
    uint64_t contentEdits = 0;
    unsigned long long songEdits = 0;

    static ChartListState capture(const Workspace& workspace);
    void restore(Workspace& workspace) const;
    // The action changed something: it counts its edits.
    bool sameEditsAs(const ChartListState& other) const
    {
        return contentEdits == other.contentEdits && songEdits == other.songEdits && difficulty == other.difficulty;
    }
    size_t bytes() const;
};

class ChartListStep : public QUndoCommand {
public:
    ChartListStep(const QString& text, ChartListState before, ChartListState after, Workspace& workspace);

    void undo() override;
    void redo() override;
    size_t bytes() const { return before_.bytes() + after_.bytes(); }

private:
    ChartListState before_;
    ChartListState after_;
    Workspace& workspace_;
    bool done_ = true; // the action has been done when the step is pushed
};
