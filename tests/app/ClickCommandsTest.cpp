// SPDX-License-Identifier: GPL-3.0-or-later
// Sound > Assist Tick and Metronome: their keys turn them on and off, and the menu shows it.
#include "ShellSession.h"

TEST(ClickCommands, KeysToggleTheTickAndTheMetronome)
{
    ShellSession s;
    EXPECT_FALSE(s.checked(CommandId::AssistTick));
    EXPECT_FALSE(s.checked(CommandId::Metronome));
    s.pressKey(Qt::Key_F7);
    EXPECT_TRUE(s.checked(CommandId::AssistTick));
    EXPECT_TRUE(s.workspace->clickTrack.ticks);
    s.pressKey(Qt::Key_F8);
    EXPECT_TRUE(s.checked(CommandId::Metronome));
    s.pressKey(Qt::Key_F7);
    EXPECT_FALSE(s.checked(CommandId::AssistTick));
    EXPECT_TRUE(s.workspace->clickTrack.metronome);
}
