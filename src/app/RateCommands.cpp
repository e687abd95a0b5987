// SPDX-License-Identifier: GPL-3.0-or-later
// The playback rate's menu items and keys.
#include "app/RateCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/CommandContext.h"
#include "document/Workspace.h"
#include "timeline/RateStretcher.h"

namespace {

// Rates are kept as whole hundredths, so stepping up and back down returns to the same rate.
constexpr int StepHundredths = 5;

int hundredthsOf(double rate) { return static_cast<int>(std::lround(rate * 100.0)); }

int hundredthsOfItem(CommandId id)
{
    switch (id) {
    case CommandId::PlaybackRateHalf: return 50;
    case CommandId::PlaybackRateThreeQuarters: return 75;
    case CommandId::PlaybackRateFull: return 100;
    default: return 0;
    }
}

} // namespace

namespace Commands {

void choosePlaybackRate(CommandContext& context, CommandId id)
{
    Transport& transport = context.workspace.transport;
    int hundredths = hundredthsOfItem(id);
    if (id == CommandId::PlaybackRateSlower)
        hundredths = hundredthsOf(transport.rate()) - StepHundredths;
    else if (id == CommandId::PlaybackRateFaster)
        hundredths = hundredthsOf(transport.rate()) + StepHundredths;
    if (hundredths == 0)
        return;
    hundredths = std::clamp(hundredths, hundredthsOf(MinPlaybackRate), hundredthsOf(MaxPlaybackRate));
    transport.setRate(hundredths / 100.0);
    // The steps have no check mark: the status bar says where they got to.
    char text[40];
    std::snprintf(text, sizeof text, "Playback rate %d.%02dx", hundredths / 100, hundredths % 100);
    context.workspace.statusBar.setText(0, text);
}

bool playbackRateIs(const CommandContext& context, CommandId item)
{
    return hundredthsOf(context.workspace.transport.rate()) == hundredthsOfItem(item);
}

} // namespace Commands
