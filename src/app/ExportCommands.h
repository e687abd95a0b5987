// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound > Assist Tick and Metronome, and File > Export Audio...: the music with the current chart's assist ticks and the metronome's
// clicks mixed in, written to a WAV file the user chooses.
#include "app/CommandId.h"

struct CommandContext;

namespace Commands {
void exportAudio(CommandContext& context, CommandId);
// Sound > Assist Tick and Metronome.
void toggleAssistTick(CommandContext& context, CommandId);
void toggleMetronome(CommandContext& context, CommandId);
bool assistTickOn(const CommandContext& context);
bool metronomeOn(const CommandContext& context);
}
