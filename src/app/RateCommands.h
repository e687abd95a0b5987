// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound > Playback Rate: 0.5x, 0.75x and 1x, and steps of 0.05x between 0.25x and 1.5x. The pitch
// is kept, and every position stays a song sample, so marks made slowed down land where they
// would at full speed.
#include "app/CommandId.h"

struct CommandContext;

namespace Commands {
void choosePlaybackRate(CommandContext& context, CommandId id);
// The rate the item stands for is the one playing.
bool playbackRateIs(const CommandContext& context, CommandId item);
template <CommandId Item>
bool playbackRateChosen(const CommandContext& context)
{
    return playbackRateIs(context, Item);
}
}
