// SPDX-License-Identifier: GPL-3.0-or-later
// A song read with its music only measured (as --info reads it) has the markers, stops, arrow
// positions, messages and status of the same song read with its music decoded.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>

#include "support/AudioFixtures.h"
#include "support/WorkspaceSession.h"
#include "timeline/AudioDecoder.h"

namespace {

// Tempo changes and stops past the music's end, and arrows on both sides of it.
std::string songNaming(const std::string& music)
{
    // Six seconds of music end near beat 15: eight beats at 150 BPM take 3.2 s, the stop on beat 4
    // adds 0.25 s, and the rest runs at 171.5 BPM. The tempo change on beat 20 and the stop on
    // beat 30 thus lie past the end.
    std::string text = "#TITLE:Measured;\n#MUSIC:" + music +
                       ";\n#OFFSET:-0.123;\n#BPMS:0=150,8=171.5,20=90;\n"
                       "#STOPS:4=0.25,30=1;\n#NOTES:dance-single: :Hard:7:0,0,0,0,0:\n";
    // Twelve measures of four rows make 48 beats, so arrows go on well after the music; the comma
    // only separates measures, hence none before the first.
    for (int measure = 0; measure < 12; ++measure)
        text += std::string(measure ? ",\n" : "") + "1000\n0200\n0010\n0301\n";
    return text + ";\n";
}

struct Seen {
    SamplePos length = 0;
    bool endsEarly = false;
    std::vector<SamplePos> markers;
    std::vector<std::pair<SamplePos, SamplePos>> stops;
    std::vector<int32_t> arrowSamples;
    std::vector<std::string> messages;
    std::string status;
};

// Each call reads into a fresh session, and both flags are set before readSong, because that call
// loads the music too.
Seen readWith(const std::string& folder, const std::string& song, bool keepsSamples)
{
    WorkspaceSession session;
    session.music().buildsWaveform = false;
    session.music().keepsSamples = keepsSamples;
    session.workspace->readSong(folder + "/" + song);
    Seen seen;
    seen.length = session.music().length();
    seen.endsEarly = session.music().endsEarly();
    seen.markers = session.markers();
    seen.stops = session.stops();
    // A beat past the last marker converts to -1, so arrows beyond the music are compared as well.
    for (const ChartObject& arrow : session.chart().arrows[2])
        seen.arrowSamples.push_back(session.music().beatToSample(arrow.beat));
    seen.messages = session.messageTexts();
    seen.status = session.window().statusText(0);
    return seen;
}

}  // namespace

TEST(MeasuredMusic, ASongReadsAsWithItsMusicDecoded)
{
    audiofixtures::TempDir dir;
    const int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    struct Music {
        const char* name;
        int format;
        int rate;
        bool cut;
    };
    const Music musics[] = {
        {"whole.wav", wav16, 44100, false},
        {"cut.wav", wav16, 44100, true},
        {"other-rate.wav", wav16, 32000, false},
        {"song.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, false},
        {"song.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, true},
    };
    std::vector<std::string> names;
    for (const Music& m : musics) {
        const std::string path = dir.file(m.name);
        ASSERT_TRUE(audiofixtures::writeSound(path, m.format, m.rate, 2, audiofixtures::noise(6 * m.rate * 2, 99)))
            << m.name;
        // The cut comes after writing, so the header still announces the full length. For cut.wav,
        // 1058444 bytes become 529229: past the 44-byte header that is 132296 whole frames and one
        // stray byte, an end inside a frame.
        if (m.cut)
            std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2 + 7);
        names.push_back(m.name);
    }
    ASSERT_TRUE(audiofixtures::writeBytes(dir.file("damaged.wav"), std::string(3000, '\x11')));
    names.push_back("damaged.wav");
    // Never written, so the song names a file that does not exist.
    names.push_back("absent.wav");

    for (const std::string& name : names) {
        const std::string song = name + ".sm";
        ASSERT_TRUE(audiofixtures::writeBytes(dir.file(song), songNaming(name)));
        // Both reads use the same folder, so messages that name a path can be compared as they
        // are.
        const Seen decoded = readWith(dir.path(), song, true);
        const Seen measured = readWith(dir.path(), song, false);
        // Keeps the comparison of arrow positions from passing on two empty lists; it holds for
        // damaged and absent music too, as the arrows come from the chart.
        EXPECT_FALSE(decoded.arrowSamples.empty()) << name;
        EXPECT_EQ(measured.length, decoded.length) << name;
        EXPECT_EQ(measured.endsEarly, decoded.endsEarly) << name;
        EXPECT_EQ(measured.markers, decoded.markers) << name;
        EXPECT_EQ(measured.stops, decoded.stops) << name;
        EXPECT_EQ(measured.arrowSamples, decoded.arrowSamples) << name;
        EXPECT_EQ(measured.messages, decoded.messages) << name;
        EXPECT_EQ(measured.status, decoded.status) << name;
    }
}

TEST(MeasuredMusic, MeasuredMusicHasALengthButNothingToPlay)
{
    WorkspaceSession session;
    const std::string path = session.writeMusic(44100);
    session.music().keepsSamples = false;
    session.music().loadMusic(path, path);
    EXPECT_TRUE(session.music().hasMusic());
    EXPECT_EQ(session.music().length(), 44100);
    // A null buffer does not mean that no music is loaded: hasMusic and length still answer from
    // the measurement.
    EXPECT_EQ(session.music().music(), nullptr);
    EXPECT_FALSE(session.music().play());
    session.music().closeMusic();
    EXPECT_FALSE(session.music().hasMusic());
    EXPECT_EQ(session.music().length(), 0);
}
