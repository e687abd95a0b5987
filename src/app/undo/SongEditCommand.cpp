// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/undo/SongEditCommand.h"

#include "chart/BeatChart.h"

SongEditCommand::SongEditCommand(const QString& text, SongChange change, BeatChart& chart, SongInfo& info)
    : QUndoCommand(text)
    , change_(std::move(change))
    , chart_(chart)
    , info_(info)
{
}

void SongEditCommand::undo()
{
    // applyChange refuses when the chart no longer holds what this step left. The step is then
    // marked obsolete, and the stack deletes it.
    if (applyChange(change_, true, chart_, info_))
        done_ = false;
    else
        setObsolete(true);
}

void SongEditCommand::redo()
{
    // Skips the redo() that push makes for an action already done.
    if (done_)
        return;
    if (applyChange(change_, false, chart_, info_))
        done_ = true;
    else
        setObsolete(true);
}
