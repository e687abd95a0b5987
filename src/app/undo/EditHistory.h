// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The undo history of the song: one step per user action. An action is recorded between begin()
// and end() (a command, or a mouse drag from press to release); nested recordings join the
// outer one. The stack's clean state is the saved state the title mark and the question on
// close follow.
#include <QString>
#include <QUndoStack>
#include <functional>
#include <optional>

#include "app/undo/SongState.h"
#include "document/EditHistoryPort.h"

struct Workspace;

class EditHistory : public EditHistoryPort {
public:
    explicit EditHistory(Workspace& workspace);
    // The stacks tell of their clearing as they go: no one is told then.
    ~EditHistory() override { changed = nullptr; }
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    void begin(const QString& text);
    // Ends the outermost recording: a step is pushed when the song changed.
    void end();
    bool recording() const { return depth_ > 0; }
    // Runs an action on the list of charts as one step of its own (ends nothing being recorded:
    // the caller ends it first).
    void recordChartList(const QString& text, const std::function<void()>& action);
    // Names the step being recorded (a drag is named once it is known what was grabbed).
    void rename(const QString& text) { text_ = text; }

    // Refused while an action is being recorded.
    bool undo();
    bool redo();
    bool canUndo() const { return stack().canUndo(); }
    bool canRedo() const { return stack().canRedo(); }
    QString undoText() const { return stack().undoText(); }
    QString redoText() const { return stack().redoText(); }
    int steps() const { return stack().count(); }
    // The bytes the steps hold.
    size_t bytesUsed() const;

    bool atSavedState() const override { return stack().isClean(); }
    void markSavedState() override { stack().setClean(); }
    void forget() override;
    void keepAside() override;
    void giveBack() override;

    // Told whenever what Undo and Redo would do, or the saved state, may have changed.
    std::function<void()> changed;

    QUndoStack& stack() { return stacks_[active_]; }
    const QUndoStack& stack() const { return stacks_[active_]; }

private:
    // No step being recorded any more, and the listener told the history changed.
    void endRecording();

    Workspace& workspace_;
    // The history in use, and the other one: empty, or the history kept aside.
    QUndoStack stacks_[2];
    int active_ = 0;
    int depth_ = 0;
    QString text_;
    std::optional<SongState> before_;
};
