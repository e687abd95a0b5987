// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/undo/EditHistory.h"

#include "app/undo/ChartListStep.h"
#include "app/undo/SongEditCommand.h"
#include "document/Workspace.h"

EditHistory::EditHistory(Workspace& workspace)
    : workspace_(workspace)
{
    auto tell = [this] {
        if (changed)
            changed();
    };
    // Both stacks are connected, because active_ can switch to either one. The callback looks up
    // changed on each signal, so it may be set after construction.
    for (QUndoStack& stack : stacks_) {
        QObject::connect(&stack, &QUndoStack::indexChanged, &stack, tell);
        QObject::connect(&stack, &QUndoStack::cleanChanged, &stack, tell);
    }
}

void EditHistory::begin(const QString& text)
{
    if (depth_++ > 0)
        return;
    text_ = text;
    before_ = SongState::capture(workspace_.beatChart, workspace_.songInfo);
}

void EditHistory::end()
{
    // With depth_ at 2 this only drops it to 1, and the step waits for the outer end(). At 0, as
    // after forget() in mid-drag, a late end() does nothing.
    if (depth_ == 0 || --depth_ > 0)
        return;
    SongChange change = changeSince(*before_, workspace_.beatChart, workspace_.songInfo);
    before_.reset();
    if (change.empty())
        return;
    stack().push(new SongEditCommand(text_, std::move(change), workspace_.beatChart, workspace_.songInfo));
}

void EditHistory::recordChartList(const QString& text, const std::function<void()>& action)
{
    if (recording()) {
        action();
        return;
    }
    ChartListState before = ChartListState::capture(workspace_);
    action();
    ChartListState after = ChartListState::capture(workspace_);
    // Only the edit counters and the difficulty are compared, so an action must change one of them
    // to become a step.
    if (after.sameEditsAs(before))
        return;
    stack().push(new ChartListStep(text, std::move(before), std::move(after), workspace_));
}

bool EditHistory::undo()
{
    // An undo during a recording would alter the song after before_ was captured, and end() would
    // record it as part of the action.
    if (recording() || !stack().canUndo())
        return false;
    stack().undo();
    return true;
}

bool EditHistory::redo()
{
    if (recording() || !stack().canRedo())
        return false;
    stack().redo();
    return true;
}

size_t EditHistory::bytesUsed() const
{
    size_t total = 0;
    // count() includes undone steps that can still be redone, so their bytes are in the total too.
    for (int i = 0; i < stack().count(); ++i)
        if (const auto* edit = dynamic_cast<const SongEditCommand*>(stack().command(i)))
            total += edit->bytes();
        else if (const auto* list = dynamic_cast<const ChartListStep*>(stack().command(i)))
            total += list->bytes();
    return total;
}

void EditHistory::keepAside()
{
    // The steps so far stay in the stack left; the other starts empty.
    active_ = 1 - active_;
    forget();
}

void EditHistory::giveBack()
{
    // The steps taken meanwhile go; those kept aside are the history again.
    stack().clear();
    // The switch must follow the clear, or the history kept aside would be the one cleared.
    active_ = 1 - active_;
    endRecording();
}

void EditHistory::forget()
{
    stack().clear();
    endRecording();
}

void EditHistory::endRecording()
{
    depth_ = 0;
    before_.reset();
    // Switching stacks or clearing an empty one sends no signal, so the listener is called
    // directly.
    if (changed)
        changed();
}
