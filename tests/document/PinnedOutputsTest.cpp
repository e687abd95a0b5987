// SPDX-License-Identifier: GPL-3.0-or-later
// The outputs of "--info" and "--resave" on generated songs, pinned by their hashes: a change to
// the reader or the writer that moves one byte of either shows here. The songs mix what real
// files hold: holds, rolls and mines, measures of many row counts, tempo changes off whole beats,
// stops, notes before the music, comments, both line ends, charts the editor does not keep and
// statements it does not know.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "document/FileInfo.h"
#include "document/SongFileTools.h"
#include "support/AudioFixtures.h"

namespace {

uint64_t fnv1a(const std::string& bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A song drawn from a seed; the same seed gives the same bytes on every machine (raw mt19937
// output only, no distributions).
// A broken song ends with a Hard chart whose second measure has a row too short: the read fails
// after the easier charts are placed.
std::string generatedSong(uint32_t seed, const std::string& music, bool broken)
{
    std::mt19937 random(seed);
    auto pick = [&](uint32_t count) { return static_cast<uint32_t>(random() % count); };
    const std::string end = seed % 2 ? "\r\n" : "\n";
    std::string text = seed % 3 == 0 ? "\xEF\xBB\xBF" : "";
    text += "// generated song " + std::to_string(seed) + end;
    text += "#TITLE:Pinned " + std::to_string(seed) + ";" + end;
    text += "#ARTIST:Nobody;" + end + "#MUSIC:" + music + ";" + end;
    text += "#BANNER:banner.png;" + end;
    const char* offsets[] = {"-0.120", "0.350", "0", "1.25"};
    text += "#OFFSET:" + std::string(offsets[seed % 4]) + ";" + end;
    text += "#BPMS:0.000=" + std::to_string(120 + pick(60)) + ".000";
    for (int beat = 4 + static_cast<int>(pick(8)); beat < 60; beat += 4 + static_cast<int>(pick(12))) {
        const std::string fraction = pick(5) == 0 ? ".500" : ".000";
        text += "," + end + std::to_string(beat) + fraction + "=" + std::to_string(90 + pick(120)) + ".250";
    }
    text += ";" + end + "#STOPS:";
    for (int beat = 6, first = 1; beat < 60; beat += 8 + static_cast<int>(pick(16)), first = 0)
        text += (first ? "" : ",") + std::to_string(beat) + ".000=0." + std::to_string(100 + pick(400));
    text += ";" + end + "#BGCHANGES:0.000=clip=1.000=0=0=1;" + end;

    const char* charts[][2] = {{"dance-single", "Easy"},      {"dance-single", "Medium"}, {"dance-double", "Hard"},
                               {"dance-single", "Hard"},      {"dance-single", "Challenge"},
                               {"dance-single", "Beginner"},  {"dance-single", "Hard"}};
    const int rowChoices[] = {4, 8, 12, 16, 24, 32, 48, 64, 96, 192};
    const char* kinds = "1111112234MMLF";
    for (const auto& chart : charts) {
        if (pick(5) == 0)
            continue;
        const int columns = std::string(chart[0]) == "dance-double" ? 8 : 4;
        // One draw a statement: the order in which the operands of one expression are evaluated is
        // the compiler's choice.
        const std::string description = pick(2) ? "made up" : "";
        const std::string meter = std::to_string(1 + pick(12));
        const std::string radar = pick(3) ? "0.5,0.25,0,0.125,1" : "";
        text += "#NOTES:" + end + "     " + chart[0] + ":" + end + "     " + description + ":" + end + "     " +
                chart[1] + ":" + end + "     " + meter + ":" + end + "     " + radar + ":" + end;
        const int measures = 6 + static_cast<int>(pick(14));
        for (int m = 0; m < measures; ++m) {
            if (m)
                text += "," + (pick(4) == 0 ? std::string("  // measure ") + std::to_string(m) : std::string()) + end;
            const int rows = rowChoices[pick(10)];
            for (int row = 0; row < rows; ++row) {
                std::string line(static_cast<size_t>(columns), '0');
                if (pick(3) == 0) {
                    const uint32_t column = pick(static_cast<uint32_t>(columns));
                    line[column] = kinds[pick(14)];
                }
                if (pick(9) == 0)
                    line[pick(static_cast<uint32_t>(columns))] = '3';
                text += (row == 0 && pick(4) == 0 ? "  " : "") + line + end;
            }
        }
        text += ";" + end;
    }
    if (broken)
        text += "#NOTES:dance-single::Hard:3::1000" + end + "0100" + end + "," + end + "0010" + end + "000;" + end;
    return text;
}

}  // namespace

TEST(PinnedOutputs, InfoAndResaveOfGeneratedSongsStayByteForByte)
{
    struct Pin {
        uint32_t seed;
        bool withMusic;
        bool broken;
        uint64_t info;
        uint64_t resave;
    };
    const Pin pins[] = {
        {1, true, false, 0x8dc90a4bd168ce89ull, 0xca11ad7a174e34fdull},
        {2, true, false, 0xedc5c157b01e4552ull, 0x223a502b4eb96cd2ull},
        {3, false, false, 0xc0b3f567662a15f4ull, 0xc408877002710be1ull},
        {4, true, false, 0x48b5abe35ae91a70ull, 0x1e2d0d82a8c52bc2ull},
        {5, false, false, 0x26be4f1d0f71c9d8ull, 0xb188c79c1a1e3c87ull},
        {6, true, false, 0xc88942d0a9da3ceaull, 0x92acc976565ec886ull},
        {7, true, true, 0xee881332b1991faeull, 0x820e8f4c664534aeull},
    };
    audiofixtures::TempDir dir;
    // Twenty seconds of near silence with a click, so markers and arrows land on the music.
    ASSERT_TRUE(audiofixtures::writeSound(dir.file("music.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1,
                                          audiofixtures::clickTrack(20 * 44100, 1, 44100, 1000)));
    for (const Pin& pin : pins) {
        const std::string song = dir.file("song" + std::to_string(pin.seed) + ".sm");
        ASSERT_TRUE(audiofixtures::writeBytes(song, generatedSong(pin.seed, pin.withMusic ? "music.wav" : "gone.ogg", pin.broken)));

        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        printFileInfo(song.c_str());
        const std::string saved = dir.file("saved" + std::to_string(pin.seed) + ".sm");
        const int resaveStatus = resaveSong(song.c_str(), saved.c_str());
        const std::string messages = testing::internal::GetCapturedStderr();
        const std::string info = replaceAll(testing::internal::GetCapturedStdout(), dir.path(), "DIR");
        const std::string resaved =
            std::to_string(resaveStatus) + "\n" + replaceAll(messages, dir.path(), "DIR") + audiofixtures::readBytes(saved);

        char got[64];
        std::snprintf(got, sizeof got, "0x%016llxull, 0x%016llxull", static_cast<unsigned long long>(fnv1a(info)),
                      static_cast<unsigned long long>(fnv1a(resaved)));
        EXPECT_EQ(fnv1a(info), pin.info) << "seed " << pin.seed << ": " << got << "\n" << info.substr(0, 400);
        EXPECT_EQ(fnv1a(resaved), pin.resave) << "seed " << pin.seed << ": " << got << "\n" << resaved.substr(0, 400);
    }
}
