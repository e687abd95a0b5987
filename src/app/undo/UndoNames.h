// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands that change the song, each with the name its undo step shows ("Undo Delete").
#include <QString>

#include "app/CommandId.h"

// Empty for a command that does not change the song.
QString undoTextOf(CommandId command);
// The commands that change the song's list of charts (and what a save keeps beside it), with
// their step's name; empty for others.
QString chartListUndoTextOf(CommandId command);
// The name of a mouse drag by what the press grabbed (an ObjectKind number, or -1).
QString dragUndoText(int grabbedKind);
