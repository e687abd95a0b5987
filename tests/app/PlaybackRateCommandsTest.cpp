// SPDX-License-Identifier: GPL-3.0-or-later
// Sound > Playback Rate: its keys set and step the rate within 0.25x to 1.5x, and the menu marks
// the rate chosen.
#include "ShellSession.h"

TEST(PlaybackRateCommands, KeysSetAndStepTheRateAndTheMenuMarksIt)
{
    ShellSession s;
    const Transport& transport = s.workspace->transport;
    EXPECT_EQ(transport.rate(), 1.0);
    EXPECT_TRUE(s.checked(CommandId::PlaybackRateFull));
    s.pressKey(Qt::Key_F9);
    EXPECT_EQ(transport.rate(), 0.5);
    EXPECT_TRUE(s.checked(CommandId::PlaybackRateHalf));
    EXPECT_FALSE(s.checked(CommandId::PlaybackRateFull));
    s.pressKey(Qt::Key_F10);
    EXPECT_EQ(transport.rate(), 0.75);
    EXPECT_TRUE(s.checked(CommandId::PlaybackRateThreeQuarters));
    s.pressKey(Qt::Key_F6);
    EXPECT_DOUBLE_EQ(transport.rate(), 0.8);
    EXPECT_EQ(s.services().statusText(0), "Playback rate 0.80x");
    EXPECT_FALSE(s.checked(CommandId::PlaybackRateThreeQuarters));
    s.pressKey(Qt::Key_F5);
    EXPECT_TRUE(s.checked(CommandId::PlaybackRateThreeQuarters));
    // The steps stop at the ends of the range.
    for (int i = 0; i < 20; ++i)
        s.pressKey(Qt::Key_F5);
    EXPECT_EQ(transport.rate(), 0.25);
    for (int i = 0; i < 40; ++i)
        s.pressKey(Qt::Key_F6);
    EXPECT_EQ(transport.rate(), 1.5);
    EXPECT_EQ(s.services().statusText(0), "Playback rate 1.50x");
    s.pressKey(Qt::Key_F11);
    EXPECT_EQ(transport.rate(), 1.0);
    EXPECT_TRUE(s.checked(CommandId::PlaybackRateFull));
}
