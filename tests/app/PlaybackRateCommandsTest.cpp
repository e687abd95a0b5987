// SPDX-License-Identifier: GPL-3.0-or-later
// Sound > Playback Rate: its keys set and step the rate within 0.25x to 1.5x, and the menu marks
// the rate chosen.
#include "ShellSession.h"

#include <chrono>
#include <thread>

#include "timeline/AudioDecoder.h"
#include "timeline/ClickMixer.h"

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

TEST(PlaybackRateCommands, ExportAudioWritesTheMusicAtTheRatePlaying)
{
    ShellSession s;
    s.loadMusic(44100);
    s.beatsAt({0, 22050});
    s.pressKey(Qt::Key_F9);
    const std::string out = s.dir.file("slowed.wav");
    s.script.saveFile.push_back(out);
    s.run(CommandId::ExportAudio);
    ASSERT_EQ(s.messageTexts(), std::vector<std::string>{"The music was exported to " + out + "."});
    const std::optional<DecodedAudio> written = decodeAudioFile(out);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->frames(), 2 * 44100);
    // The second beat's click, on its song sample divided by the rate.
    EXPECT_EQ(written->left(2 * 22050), clicks::samplesOf(ClickSound::Beat)[0]);
}

TEST(PlaybackRateCommands, ABeatMarkedAtHalfSpeedIsOnTheSongSampleHeard)
{
    ShellSession s;
    s.loadMusic(10 * 44100);
    s.pressKey(Qt::Key_F9);
    s.music().seek(44100);
    const auto before = std::chrono::steady_clock::now();
    s.pressKey(Qt::Key_Space);
    ASSERT_TRUE(s.music().isPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    s.pressKey(Qt::Key_B);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    s.pressKey(Qt::Key_Space);
    ASSERT_EQ(s.chart().beats.size(), 1u);
    const SamplePos marked = s.chart().beats[0].samplePos;
    // Half as many song samples as the time that passed, never the full-speed count; the device
    // may be a buffer ahead.
    EXPECT_GE(marked, 44100 + 2205);
    EXPECT_LE(marked, 44100 + seconds * 22050 + 1024);
}
