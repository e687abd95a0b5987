// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editing commands added beside the original ones: Delete with its question, the selection
// commands, the beat range, the clipboard and the block transforms.
#include "app/CommandContext.h"
#include "app/CommandId.h"

namespace EditCommands {
void deleteSelection(CommandContext&, CommandId);
void selectAll(CommandContext&, CommandId);
void selectAllTiming(CommandContext&, CommandId);
void extendRange(CommandContext&, CommandId);
void cut(CommandContext&, CommandId);
void copy(CommandContext&, CommandId);
void paste(CommandContext&, CommandId);
// Edit > Transform: move by a snap step, mirror, flip, both, shuffle, quantize.
void transform(CommandContext&, CommandId);
}  // namespace EditCommands
