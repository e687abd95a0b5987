// SPDX-License-Identifier: GPL-3.0-or-later
// Sync > Set Offset... and Set Stop Length...: timing typed as numbers, each dialog one edit.
#include "app/Commands.h"
#include "app/Dialogs.h"
#include "document/Workspace.h"

namespace Commands {

namespace {

// The markers live in the music: without it there is nothing to move.
bool musicOrSaySo(CommandContext& context, const char* what)
{
    if (context.workspace.musicPlayer.hasMusic())
        return true;
    context.workspace.windowServices.messageBox(std::string("Load music before ") + what + ".", "No Music");
    return false;
}

}  // namespace

void setOffset(CommandContext& context, CommandId)
{
    if (!musicOrSaySo(context, "setting the offset"))
        return;
    showDialog(context, DialogId::SetOffset);
}

void setStopLength(CommandContext& context, CommandId)
{
    if (!musicOrSaySo(context, "setting a stop's length"))
        return;
    showDialog(context, DialogId::SetStopLength);
}

}  // namespace Commands
