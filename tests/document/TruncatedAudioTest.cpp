// SPDX-License-Identifier: GPL-3.0-or-later
// Music cut short (a partly downloaded song, a copy that stopped) opens with what it holds and
// says that it ends early; whole files do not say so.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>

#include "support/AudioFixtures.h"
#include "support/WorkspaceSession.h"
#include "timeline/AudioDecoder.h"
#include "timeline/MemoryBudget.h"

namespace {

}  // namespace

TEST(TruncatedAudio, OpensWithWhatItHoldsAndSaysItEndsEarly)
{
    struct Case {
        const char* name;
        int format;
    };
    const Case cases[] = {
        {"song.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"song.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"song.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
        {"song.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    };
    constexpr int64_t Frames = 4 * 44100;
    for (const Case& c : cases) {
        audiofixtures::TempDir dir;
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(audiofixtures::writeSound(path, c.format, 44100, 2, audiofixtures::noise(Frames * 2, 12345)))
            << c.name;
        const std::optional<DecodedAudio> whole = decodeAudioFile(path);
        ASSERT_TRUE(whole) << c.name;
        EXPECT_FALSE(whole->endsEarly) << c.name;

        // Cut in the middle of a frame, page or chunk: an odd number of bytes past the half.
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2 + 7);
        std::string error;
        const std::optional<DecodedAudio> cut = decodeAudioFile(path, &error);
        ASSERT_TRUE(cut) << c.name << ": " << error;
        EXPECT_TRUE(cut->endsEarly) << c.name;
        EXPECT_GT(cut->frames(), Frames / 3) << c.name;
        EXPECT_LT(cut->frames(), Frames * 2 / 3) << c.name;
    }
}

TEST(TruncatedAudio, TheStatusBarSaysTheMusicEndsEarly)
{
    WorkspaceSession session;
    audiofixtures::TempDir dir;
    const std::string path = dir.file("cut.wav");
    ASSERT_TRUE(audiofixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                          audiofixtures::noise(44100 * 2, 12345)));
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2 + 1);
    session.workspace->musicPlayer.loadMusic(path, path);
    EXPECT_EQ(session.workspace->musicPlayer.length(), (88222 + 1 - 44) / 4);  // half the file, less the header
    EXPECT_EQ(session.workspace->windowServices.statusText(0),
              "The music file ends early: only its first 0.5 seconds could be read.");
    EXPECT_TRUE(session.workspace->windowServices.messages().empty());
}

TEST(LongAudio, MusicThatWouldNotFitInTheFreeMemoryIsRefusedBeforeItIsDecoded)
{
    audiofixtures::TempDir dir;
    struct Case {
        const char* name;
        int format;
        bool cut;  // cut in half: an Ogg without a known length, decoded as it grows
    };
    const Case cases[] = {
        {"long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, false},
        {"long.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, false},
        {"cut.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, true},
    };
    // 6 seconds decode to 1 MB (3 seconds to half of that); 256 KB are free.
    setMemoryBudgetForTests(256 << 10);
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(audiofixtures::writeSound(path, c.format, 44100, 2, audiofixtures::noise(6 * 44100 * 2, 12345)))
            << c.name;
        if (c.cut)
            std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
        std::string error;
        EXPECT_FALSE(decodeAudioFile(path, &error)) << c.name;
        EXPECT_NE(error.find("of memory once decoded, more than is free (0.0 GB)"), std::string::npos) << error;
    }
    setMemoryBudgetForTests(4 << 20);
    EXPECT_TRUE(decodeAudioFile(dir.file("long.wav")));
    EXPECT_TRUE(decodeAudioFile(dir.file("cut.ogg")));
    setMemoryBudgetForTests(0);
}

TEST(TruncatedAudio, AnMp3WithoutATagCutInAFrameSaysItEndsEarly)
{
    if (!audiofixtures::commandAvailable("lame"))
        GTEST_SKIP() << "the lame encoder is not on PATH";
    audiofixtures::TempDir dir;
    ASSERT_TRUE(audiofixtures::writeSound(dir.file("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                          audiofixtures::noise(2 * 44100 * 2, 12345)));
    // "-t": no Xing/Info frame, so only the cut frame itself can tell.
    ASSERT_EQ(audiofixtures::runQuiet({"lame", "--quiet", "-t", dir.file("a.wav"), dir.file("a.mp3")}), 0);
    const std::string whole = audiofixtures::readBytes(dir.file("a.mp3"));
    struct Case {
        std::string bytes;
        bool endsEarly;
    };
    const Case cases[] = {
        {whole, false},
        {whole + "TAG" + std::string(125, ' '), false},  // an ID3v1 tag after the audio
        {whole.substr(0, whole.size() / 2 + 7), true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(audiofixtures::writeBytes(dir.file("b.mp3"), c.bytes));
        const std::optional<DecodedAudio> audio = decodeAudioFile(dir.file("b.mp3"));
        ASSERT_TRUE(audio);
        EXPECT_EQ(audio->endsEarly, c.endsEarly) << c.bytes.size() << " bytes";
    }
}
