// The snap, tempo and time read-outs of status bar parts 1 to 3.
#include <gtest/gtest.h>

#include "support/AudioFixtures.h"
#include "support/CoreFixture.h"

#include <clocale>
#include <sndfile.h>
#include <string>
#include <vector>

namespace {

std::string part(CoreSession& session, int index) { return session.objects->windowServices.statusText(index); }

void readOut() { MusicPlayer::instance()->updateStatusTexts(); }

}  // namespace

TEST(StatusTexts, WithoutMusicTheyShowNoSnapNoTempoAndTimeZeroInEachFormat)
{
    CoreSession session;
    readOut();
    EXPECT_EQ(part(session, 1), "No Snap");
    EXPECT_EQ(part(session, 2), "0.000 bpm");
    EXPECT_EQ(part(session, 3), "0:00:00:000");
    const std::pair<TimeFormat, const char*> formats[] = {
        {TimeFormat::Beats, "0.000"}, {TimeFormat::Samples, "0"}, {TimeFormat::Normal, "0:00:00:000"}};
    for (const auto& [format, text] : formats) {
        MusicPlayer::instance()->setTimeFormat(format);
        readOut();
        EXPECT_EQ(part(session, 3), text);
    }
}

TEST(StatusTexts, TheyFollowThePositionBetweenMarkersWhateverTheLocale)
{
    CoreSession session;
    // A comma-decimal locale must not change the texts (skipped where it is not installed).
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    audiofixtures::TempDir dir;
    ASSERT_TRUE(audiofixtures::writeSound(dir.file("song.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                          std::vector<int16_t>(2 * 200000, 0)));
    MusicPlayer& music = *MusicPlayer::instance();
    music.loadMusic(dir.file("song.wav"), "song", false);
    // 0, 22050 and 36750 samples: 120 BPM, then 180 BPM.
    for (int at : {0, 22050, 36750})
        BeatChart::instance()->insert(AddBeatAt, at);
    BeatChart::instance()->normalize();

    struct Case {
        uint32_t seekTo;
        TimeFormat format;
        const char* tempo;
        const char* time;
    };
    const Case cases[] = {
        {1000, TimeFormat::Normal, "120.000 bpm", "0:00:00:022"},  // 1000 / 44.1 = 22.7 ms
        {1000, TimeFormat::Samples, "120.000 bpm", "1000"},
        {11025, TimeFormat::Beats, "120.000 bpm", "1.500"},
        {29400, TimeFormat::Beats, "180.000 bpm", "2.500"},
        {44100, TimeFormat::Normal, "0.000 bpm", "0:00:01:000"},  // past the last marker
    };
    for (const Case& c : cases) {
        music.seek(c.seekTo);
        music.setTimeFormat(c.format);
        readOut();
        EXPECT_EQ(part(session, 2), c.tempo) << "at " << c.seekTo;
        EXPECT_EQ(part(session, 3), c.time) << "at " << c.seekTo;
    }
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(StatusTexts, APartIsSentOnlyWhenItsTextChanges)
{
    CoreSession session;
    readOut();
    WindowServices& window = session.objects->windowServices;
    // Someone else writes the parts; unchanged read-outs leave their texts.
    window.setStatusText(1, "other");
    window.setStatusText(2, "other");
    window.setStatusText(3, "other");
    readOut();
    EXPECT_EQ(part(session, 1), "other");
    EXPECT_EQ(part(session, 2), "other");
    EXPECT_EQ(part(session, 3), "other");

    MusicPlayer::instance()->setSnap(4, true);
    readOut();
    EXPECT_EQ(part(session, 1), "16th Notes");
    EXPECT_EQ(part(session, 2), "other");

    // Divisions no menu item offers keep the name shown before.
    MusicPlayer::instance()->setSnap(5, false);
    readOut();
    EXPECT_EQ(part(session, 1), "16th Notes");
    MusicPlayer::instance()->setSnap(16, false);
    readOut();
    EXPECT_EQ(part(session, 1), "64th Notes");
}
