// SPDX-License-Identifier: GPL-3.0-or-later
// Export Audio: every click lands on its arrow's or beat's exact sample, through a stop.
#include <gtest/gtest.h>

#include <cmath>

#include "document/AudioExport.h"
#include "support/WorkspaceSession.h"
#include "timeline/AudioDecoder.h"

namespace {

// Silent music with the clicks mixed in where the test says they belong.
std::vector<int16_t> expectedMix(int64_t frames, const std::vector<Click>& at)
{
    // Two samples per frame, left and right interleaved, so a frame index is doubled before the
    // channel is added.
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 0);
    for (const Click& click : at) {
        const std::vector<int16_t>& sound = clicks::samplesOf(click.sound);
        // A click that would run past the last frame is cut there, so a late click never lengthens
        // the expected output.
        for (size_t i = 0; i < sound.size() && click.start + static_cast<int64_t>(i) < frames; ++i)
            for (int channel = 0; channel < 2; ++channel) {
                int16_t& sample = out[static_cast<size_t>(click.start + static_cast<int64_t>(i)) * 2 + channel];
                // The sum is formed as an int, so two loud clicks on one sample saturate at the
                // 16-bit limits instead of wrapping round.
                sample = static_cast<int16_t>(std::clamp(sample + sound[i], -32768, 32767));
            }
    }
    return out;
}

// Eight markers at 120 BPM from 0 and a stop from 25000 to 35000 inside the second beat.
void layOut(WorkspaceSession& s)
{
    // At 120 BPM and 44100 Hz a beat is 22050 samples, so beat 1 is sample 0, beat 2 is 22050 and
    // beat 3 is 44100.
    s.song(8, 120.0);
    s.stopAt(25000, 35000);
    s.arrowAt(0, 2.0);
    s.arrowAt(3, 2.0);  // the same row: one tick
    // The stop takes 10000 of the 22050 samples between beats 2 and 3, leaving 12050 that move.
    // Half a beat is 6025 of them: 2950 up to 25000, then 3075 from 35000, which gives 38075.
    s.arrowAt(1, 2.5);  // after the stop: 22050 + 2950 before it, the rest after it
    s.arrowAt(2, 3.0);
    // The third argument puts this arrow in slot 1, so its tick at 66150 must be absent from every
    // export of slot 0.
    s.arrowAt(0, 4.0, 1);
}

} // namespace

TEST(AudioExport, ClicksStartAtFullStrengthOnTheirArrowsAndBeats)
{
    struct Case {
        const char* name;
        ExportChoices choices;
        std::vector<Click> expected;
    };
    using S = ClickSound;
    // Four arrows of slot 0 give three ticks, because the two on beat 2 share a row.
    const std::vector<Click> ticks = {{22050, S::Tick}, {38075, S::Tick}, {44100, S::Tick}};
    std::vector<Click> beats;
    // Markers 0 and 4 open a measure and take the other sound. Beats stay on their markers, so the
    // stop doesn't shift them.
    for (int i = 0; i < 8; ++i)
        beats.push_back({i * 22050, i % 4 == 0 ? S::Measure : S::Beat});
    std::vector<Click> both = ticks;
    both.insert(both.end(), beats.begin(), beats.end());
    // The choices read as ticks, metronome, slot. With neither sound chosen the export must still
    // succeed and hold the silent music at full length.
    const std::vector<Case> cases = {
        {"ticks", {true, false, 0}, ticks},
        {"metronome", {false, true, 0}, beats},
        {"both", {true, true, 0}, both},
        {"medium's ticks", {true, false, 1}, {{66150, S::Tick}}},
        {"neither", {}, {}},
    };
    WorkspaceSession s(44100 * 5);
    layOut(s);
    // One session serves all cases and each export replaces the same file, so the choices alone
    // account for the differences.
    for (const Case& c : cases) {
        const std::string out = s.dir.file("out.wav");
        ASSERT_EQ(exportAudio(*s.workspace, out, c.choices), "") << c.name;
        std::optional<DecodedAudio> written = decodeAudioFile(out);
        ASSERT_TRUE(written) << c.name;
        EXPECT_EQ(written->samples, expectedMix(44100 * 5, c.expected)) << c.name;
        // Full strength on the first sample (a tick and a beat on one sample add up).
        for (const Click& click : c.expected)
            EXPECT_GE(written->left(click.start), clicks::samplesOf(click.sound)[0]) << c.name << " at " << click.start;
    }
    // Keeps the check above meaningful: if a tick began near zero, a click that faded in could
    // pass it.
    EXPECT_GT(clicks::samplesOf(ClickSound::Tick)[0], 10000);
}

TEST(AudioExport, AtARateEachClickStartsOnItsSongSampleDividedByTheRate)
{
    using S = ClickSound;
    std::vector<Click> both = {{22050, S::Tick}, {38075, S::Tick}, {44100, S::Tick}};
    for (int i = 0; i < 8; ++i)
        both.push_back({i * 22050, i % 4 == 0 ? S::Measure : S::Beat});
    WorkspaceSession s(44100 * 5);
    layOut(s);
    for (const double rate : {0.5, 0.75, 1.5}) {
        std::vector<Click> expected;
        // Positions are rounded to the nearest sample: at 0.75, 38075 becomes 50766.67 and so
        // 50767. Only the start moves; the click's own samples are mixed in unstretched.
        for (const Click& click : both)
            expected.push_back({static_cast<SamplePos>(std::llround(click.start / rate)), click.sound});
        const std::string out = s.dir.file("out.wav");
        ExportChoices choices{true, true, 0};
        choices.rate = rate;
        ASSERT_EQ(exportAudio(*s.workspace, out, choices), "") << rate;
        std::optional<DecodedAudio> written = decodeAudioFile(out);
        ASSERT_TRUE(written) << rate;
        // Silence stretched stays silence: the file holds the clicks alone, sharp and whole.
        const auto frames = static_cast<int64_t>(std::ceil(44100 * 5 / rate));
        EXPECT_EQ(written->samples, expectedMix(frames, expected)) << rate << "x";
    }
}

TEST(AudioExport, TheCommandLineNamesTheChartAndRefusesWhatItCannotDo)
{
    WorkspaceSession s(44100 * 3);
    const std::string music = s.dir.file("song.wav");
    const std::string song = s.dir.file("song.sm");
    // Four rows in the measure make one row per beat, so the single arrow in the third row falls
    // on beat 3, sample 44100.
    ASSERT_TRUE(audiofixtures::writeBytes(song, songText("#OFFSET:0.000;\n#BPMS:0.000=120.000;\n", "0000\n0000\n1000\n0000\n", "Medium")));
    const std::string out = s.dir.file("out.wav");
    // The arguments start at the song path, with no program name before it. The difficulty is
    // written in capitals here and in lower case below, and both must match "Medium".
    const char* const good[] = {song.c_str(), out.c_str(), "--tick", "--difficulty", "MEDIUM"};
    ASSERT_EQ(exportSongAudio(5, good), 0);
    const std::optional<DecodedAudio> written = decodeAudioFile(out);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->frames(), 44100 * 3);
    EXPECT_EQ(audiofixtures::loudestFrame(*written), 22050 * 2);

    const char* const halfSpeed[] = {song.c_str(), out.c_str(), "--tick", "--rate", "0.5", "--difficulty", "medium"};
    ASSERT_EQ(exportSongAudio(7, halfSpeed), 0);
    const std::optional<DecodedAudio> slowed = decodeAudioFile(out);
    ASSERT_TRUE(slowed);
    EXPECT_EQ(slowed->frames(), 44100 * 6);
    // Half speed doubles the arrow's 44100 to 88200, just as the length doubles from three seconds
    // to six.
    EXPECT_EQ(audiofixtures::loudestFrame(*slowed), 22050 * 2 * 2);
    const std::string nowhere = s.dir.file("no-such-folder/out.wav");
    // The rate is a valid one, so the result 1 comes from the output path. Arguments that can't be
    // accepted give 2 instead.
    const char* const unwritable[] = {song.c_str(), nowhere.c_str(), "--rate", "0.75"};
    EXPECT_EQ(exportSongAudio(4, unwritable), 1);
    // Values out of range at either end, text that isn't a number, a decimal comma, and nan, which
    // parses as a number but fails ordinary range comparisons.
    for (const char* rate : {"2", "0.2", "abc", "0,5", "", "nan"}) {
        const char* const badRate[] = {song.c_str(), out.c_str(), "--rate", rate};
        EXPECT_EQ(exportSongAudio(4, badRate), 2) << rate;
    }

    const char* const unknown[] = {song.c_str(), out.c_str(), "--loud"};
    EXPECT_EQ(exportSongAudio(3, unknown), 2);
    const char* const badSlot[] = {song.c_str(), out.c_str(), "--difficulty", "expert"};
    EXPECT_EQ(exportSongAudio(4, badSlot), 2);
    const std::string none = s.dir.file("none.sm");
    // The arguments are well formed and only the song is absent, so this counts as a failed run,
    // 1, not as a usage error.
    const char* const missing[] = {none.c_str(), out.c_str()};
    EXPECT_EQ(exportSongAudio(2, missing), 1);
    // The song's own music and the song file itself are never written over.
    const std::string musicBytes = audiofixtures::readBytes(music);
    const char* const ontoMusic[] = {song.c_str(), music.c_str(), "--metronome"};
    EXPECT_EQ(exportSongAudio(3, ontoMusic), 1);
    // The exit code alone wouldn't show a file that was truncated before the refusal, so the bytes
    // are compared too.
    EXPECT_EQ(audiofixtures::readBytes(music), musicBytes);
    const std::string songBytes = audiofixtures::readBytes(song);
    const char* const ontoSong[] = {song.c_str(), song.c_str(), "--tick"};
    EXPECT_EQ(exportSongAudio(3, ontoSong), 1);
    EXPECT_EQ(audiofixtures::readBytes(song), songBytes);
}
