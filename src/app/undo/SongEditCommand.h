// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One user action on the song as an undo step: the stretch of the song it changed, put back
// on undo and put in again on redo.
#include <QUndoCommand>

#include "app/undo/SongState.h"

class BeatChart;
class SongInfo;

class SongEditCommand : public QUndoCommand {
public:
    SongEditCommand(const QString& text, SongChange change, BeatChart& chart, SongInfo& info);

    void undo() override;
    void redo() override;
    size_t bytes() const { return change_.bytes(); }

private:
    SongChange change_;
    BeatChart& chart_;
    SongInfo& info_;
    // The action has been done already when the step is pushed.
    bool done_ = true;
};
