// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/undo/HeldNoteKeys.h"

#include <algorithm>

#include "app/undo/EditHistory.h"
#include "app/undo/UndoNames.h"
#include "chart/BeatChart.h"

namespace {

// The column a command of that list is for; -1 for any other command.
int columnIn(CommandId command, const std::array<CommandId, 4>& columns)
{
    const auto found = std::find(columns.begin(), columns.end(), command);
    return found == columns.end() ? -1 : static_cast<int>(found - columns.begin());
}

constexpr std::array<CommandId, 4> TapKeys = {CommandId::LeftArrow, CommandId::DownArrow, CommandId::UpArrow,
                                              CommandId::RightArrow};
constexpr std::array<CommandId, 4> ReleasedKeys = {CommandId::LeftReleased, CommandId::DownReleased,
                                                   CommandId::UpReleased, CommandId::RightReleased};

// The commands a hold is drawn with: they change nothing a step records.
bool keepsHoldOpen(CommandId command)
{
    switch (command) {
    case CommandId::CursorUp:
    case CommandId::CursorDown:
    case CommandId::CursorPageUp:
    case CommandId::CursorPageDown:
    case CommandId::CursorHome:
    case CommandId::CursorEnd:
    case CommandId::BackToPlayStart:
    case CommandId::PlayPause:
    case CommandId::Rewind:
    case CommandId::SnapCoarser:
    case CommandId::SnapFiner:
    case CommandId::ZoomIn:
    case CommandId::ZoomOut:
    case CommandId::InFull:
    case CommandId::OutFull: return true;
    default: return false;
    }
}

}  // namespace

HeldNoteKeys::HeldNoteKeys(EditHistory& history, BeatChart& chart, std::function<void(CommandId)> run)
    : history_(history)
    , chart_(chart)
    , run_(std::move(run))
{
}

bool HeldNoteKeys::anyHeld() const
{
    return std::any_of(held_.begin(), held_.end(), [](bool held) { return held; });
}

bool HeldNoteKeys::key(CommandId command)
{
    if (const int column = columnIn(command, TapKeys); column >= 0) {
        if (held_[static_cast<size_t>(column)])
            return true;
        if (!anyHeld())
            stretched_ = false;
        held_[static_cast<size_t>(column)] = true;
        history_.begin(undoTextOf(command));
        run_(command);
        return true;
    }
    if (const int column = columnIn(command, ReleasedKeys); column >= 0) {
        // A release whose press was not a held column key (or whose step has ended) stretches
        // nothing: a stretch outside the step could not be undone.
        if (!held_[static_cast<size_t>(column)])
            return true;
        held_[static_cast<size_t>(column)] = false;
        if (chart_.stretchLastNote(column))
            stretched_ = true;
        if (stretched_)
            history_.rename(undoTextOf(CommandId::LeftReleased));
        history_.end();
        return true;
    }
    return false;
}

void HeldNoteKeys::before(CommandId command)
{
    if (!keepsHoldOpen(command))
        endAll();
}

void HeldNoteKeys::endAll()
{
    for (bool& held : held_) {
        if (!held)
            continue;
        held = false;
        history_.end();
    }
}
