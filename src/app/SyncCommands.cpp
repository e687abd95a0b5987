// SPDX-License-Identifier: GPL-3.0-or-later
// The Sync menu's music analysis: detecting the tempo, nudging the whole song's markers, and
// checking how well they sit on the music.
#include "app/Commands.h"
#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "app/Shell.h"
#include "document/Workspace.h"
#include "render/FramePainter.h"

namespace Commands {

namespace {

// Both dialogs listen to the music; without it they have nothing to work on.
bool musicLoadedOrSaySo(CommandContext& context, const char* what)
{
    if (context.workspace.musicPlayer.hasMusic())
        return true;
    // The caller's words complete the sentence, as in "Load music before detecting its tempo."
    context.workspace.windowServices.messageBox(std::string("Load music before ") + what + ".", "No Music");
    return false;
}

}  // namespace

void detectTempo(CommandContext& context, CommandId)
{
    if (!musicLoadedOrSaySo(context, "detecting its tempo"))
        return;
    // The beat layer is switched on and a frame drawn at once, so the markers are on screen before
    // the dialog opens.
    context.workspace.beatChart.setLayerShown(ObjectKind::Beat, true);
    drawFrameNow(context.painter, context.workspace.windowServices);
    showDialog(context, DialogId::DetectTempo);
}

// One handler serves four commands, which differ only in the signed step in milliseconds: negative
// is earlier, positive later. For another command it returns without touching the chart.
void nudgeTiming(CommandContext& context, CommandId command)
{
    double ms = 0;
    switch (command) {
    case CommandId::NudgeEarlier1ms: ms = -1; break;
    case CommandId::NudgeLater1ms: ms = 1; break;
    case CommandId::NudgeEarlier10ms: ms = -10; break;
    case CommandId::NudgeLater10ms: ms = 10; break;
    default: return;
    }
    context.workspace.beatChart.nudgeTiming(ms);
}

void syncCheck(CommandContext& context, CommandId)
{
    if (!musicLoadedOrSaySo(context, "checking the markers against it"))
        return;
    // Checked before the dialog is built, so no analysis of the music starts when there is nothing
    // to compare with it.
    if (context.workspace.beatChart.beats.empty()) {
        context.workspace.windowServices.messageBox("There are no beat markers to check.", "Sync Check");
        return;
    }
    // The callback runs later, when a point is clicked. It refers to the painter and the window
    // services themselves and so does not go through the context.
    FramePainter& painter = context.painter;
    WindowServices& ui = context.workspace.windowServices;
    showBuiltDialog(context,
                    makeSyncCheckDialog(context.workspace, [&painter, &ui] { drawFrameNow(painter, ui); },
                                        context.shell.mainWindow()),
                    DialogId::SyncCheck);
}

void setTempo(CommandContext& context, CommandId)
{
    // Unlike detectTempo(), this leaves the beat layer as it is.
    if (!musicLoadedOrSaySo(context, "setting its tempo"))
        return;
    showDialog(context, DialogId::SetTempo);
}

}  // namespace Commands
