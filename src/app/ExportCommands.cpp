// SPDX-License-Identifier: GPL-3.0-or-later
// Export Audio's file choice and its outcome.
#include "app/ExportCommands.h"

#include <optional>
#include <string>

#include "app/CommandContext.h"
#include "document/AudioExport.h"
#include "document/FileFlows.h"
#include "document/Workspace.h"

namespace Commands {

void exportAudio(CommandContext& context, CommandId)
{
    Workspace& workspace = context.workspace;
    if (!workspace.musicPlayer.hasMusic()) {
        workspace.windowServices.messageBox("There is no music to export.");
        return;
    }
    workspace.musicPlayer.pause();
    static const std::vector<FileFilter> filters = {{"WAV Files (*.wav)", "*.wav *.WAV"}};
    const std::optional<std::string> chosen =
        workspace.windowServices.saveFile(context.files.proposedSaveName(), filters, "wav");
    if (!chosen || chosen->empty())
        return;
    // The file is heard to check the sync: the chart shown ticks on its arrows over the beats.
    ExportChoices choices;
    choices.ticks = true;
    choices.metronome = true;
    choices.slot = workspace.beatChart.currentSlot();
    // At the rate it is being played at, so the file is what the user has been hearing.
    choices.rate = workspace.transport.rate();
    const std::string failure = exportAudio(workspace, *chosen, choices);
    if (failure.empty())
        workspace.windowServices.messageBox("The music was exported to " + *chosen + ".", "Export Audio");
    else
        workspace.windowServices.messageBox("Cannot export " + *chosen + ": " + failure);
}

void toggleAssistTick(CommandContext& context, CommandId) { context.workspace.clickTrack.ticks = !context.workspace.clickTrack.ticks; }
void toggleMetronome(CommandContext& context, CommandId)
{
    context.workspace.clickTrack.metronome = !context.workspace.clickTrack.metronome;
}
bool assistTickOn(const CommandContext& context) { return context.workspace.clickTrack.ticks; }
bool metronomeOn(const CommandContext& context) { return context.workspace.clickTrack.metronome; }

} // namespace Commands
