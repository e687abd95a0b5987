// SPDX-License-Identifier: GPL-3.0-or-later
// The snap, tempo and time read-outs of status bar parts 1 to 3.
#include <gtest/gtest.h>

#include "support/AudioFixtures.h"
#include "support/WorkspaceSession.h"

#include <clocale>
#include <sndfile.h>
#include <string>
#include <vector>

namespace {

// Reads back the text a part holds in the window services, whether an update or the test itself
// put it there.
std::string part(WorkspaceSession& session, int index) { return session.workspace->windowServices.statusText(index); }



}  // namespace

TEST(StatusTexts, WithoutMusicTheyShowNoSnapNoTempoAndTimeZeroInEachFormat)
{
    WorkspaceSession session;
    session.music().updateStatusTexts();
    EXPECT_EQ(part(session, 1), "No Snap");
    EXPECT_EQ(part(session, 2), "0.000 bpm");
    EXPECT_EQ(part(session, 3), "0:00:00:000");
    // Normal comes last although the session starts in it, so the way back from another format is
    // checked too.
    const std::pair<TimeFormat, const char*> formats[] = {
        {TimeFormat::Beats, "0.000"}, {TimeFormat::Samples, "0"}, {TimeFormat::Normal, "0:00:00:000"}};
    for (const auto& [format, text] : formats) {
        session.music().setTimeFormat(format);
        session.music().updateStatusTexts();
        EXPECT_EQ(part(session, 3), text);
    }
}

TEST(StatusTexts, TheyFollowThePositionBetweenMarkersWhateverTheLocale)
{
    WorkspaceSession session;
    // A comma-decimal locale must not change the texts (skipped where it is not installed).
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Returns null and changes nothing where the locale is missing; the test then runs under the
    // locale it already had.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    audiofixtures::TempDir dir;
    // 2 * 200000 values are 200000 stereo frames, about 4.5 s of silence, so the furthest seek
    // below (44100) is still inside the music.
    ASSERT_TRUE(audiofixtures::writeSound(dir.file("song.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                          std::vector<int16_t>(2 * 200000, 0)));
    MusicPlayer& music = session.music();
    music.loadMusic(dir.file("song.wav"), "song");
    // 0, 22050 and 36750 samples: 120 BPM, then 180 BPM.
    for (int at : {0, 22050, 36750})
        session.chart().insert(AddBeatAt, at);
    session.chart().normalize();

    struct Case {
        uint32_t seekTo;
        TimeFormat format;
        const char* tempo;
        const char* time;
    };
    // The first interval is 22050 samples, half a second, so 120 BPM; the second is 14700, a third
    // of a second, so 180. Beats count from 1: 11025 is halfway through the first interval
    // (1.500), and 29400 = 22050 + 7350 is halfway through the second (2.500). Milliseconds are
    // cut, not rounded: 22.7 shows as 022.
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
        session.music().updateStatusTexts();
        EXPECT_EQ(part(session, 2), c.tempo) << "at " << c.seekTo;
        EXPECT_EQ(part(session, 3), c.time) << "at " << c.seekTo;
    }
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(StatusTexts, APartIsSentOnlyWhenItsTextChanges)
{
    WorkspaceSession session;
    // Sends the first texts, so that the next update finds nothing new to send.
    session.music().updateStatusTexts();
    WindowServices& window = session.workspace->windowServices;
    // Someone else writes the parts; unchanged read-outs leave their texts.
    window.setStatusText(1, "other");
    window.setStatusText(2, "other");
    window.setStatusText(3, "other");
    // A read-out is compared with what was last sent, not with what the part shows now; otherwise
    // "other" would be overwritten here.
    session.music().updateStatusTexts();
    EXPECT_EQ(part(session, 1), "other");
    EXPECT_EQ(part(session, 2), "other");
    EXPECT_EQ(part(session, 3), "other");

    session.music().setSnap(4, true);
    session.music().updateStatusTexts();
    EXPECT_EQ(part(session, 1), "16th Notes");
    // Each part is compared by itself: a new snap does not send the tempo again.
    EXPECT_EQ(part(session, 2), "other");

    // Divisions no menu item offers keep the name shown before.
    session.music().setSnap(5, false);
    session.music().updateStatusTexts();
    EXPECT_EQ(part(session, 1), "16th Notes");
    // 4 gave 16th notes and 16 gives 64th: the name is four times the division. An offered
    // division after an unoffered one shows its own name again.
    session.music().setSnap(16, false);
    session.music().updateStatusTexts();
    EXPECT_EQ(part(session, 1), "64th Notes");
}
