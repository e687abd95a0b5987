// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding on several threads gives the samples of the decode from start to end, bit for bit.
#include "timeline/AudioDecoder.h"
#include "timeline/GrowingMusic.h"
#include "timeline/ParallelDecode.h"
#include "support/AudioFixtures.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

using namespace audiofixtures;

namespace {

// Tones, noise and a few hard clicks, so that every codec has real work to do everywhere.
std::vector<int16_t> music(int64_t frames, int rate, int channels)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames * channels));
    uint32_t noise = 7;
    for (int64_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / rate;
        for (int c = 0; c < channels; ++c) {
            noise = noise * 1664525u + 1013904223u;
            double v = 0.3 * std::sin(t * 2 * M_PI * (220 + 110 * c)) + static_cast<int32_t>(noise) / 2147483648.0 * 0.05;
            if (f % 20000 < 8)
                v = 0.9;
            samples[static_cast<size_t>(f * channels + c)] = static_cast<int16_t>(v * 32767);
        }
    }
    return samples;
}

DecodedAudio decodeWith(const std::string& path, int threads)
{
    std::string error;
    std::optional<DecodedAudio> audio = decodeAudioFile(path, &error, DecodeOptions{threads, nullptr});
    EXPECT_TRUE(audio.has_value()) << error;
    return audio ? std::move(*audio) : DecodedAudio{};
}

// The first frame where two decodes differ, or -1.
int64_t firstDifference(const DecodedAudio& a, const DecodedAudio& b)
{
    const int64_t frames = std::min(a.frames(), b.frames());
    for (int64_t f = 0; f < frames; ++f)
        if (a.left(f) != b.left(f) || a.right(f) != b.right(f))
            return f;
    return a.frames() == b.frames() ? -1 : frames;
}

struct Case {
    const char* name;
    int format;  // libsndfile's, or 0 for an MP3 made by lame from a WAV
    int rate;
    int channels;
    double seconds;
    std::vector<std::string> lameOptions;
    bool parallel;  // the file is one the threads take (else it is decoded from start to end)
    // At another rate than 44100: taken only with a resampler fed in order beside the threads.
    bool resampled = false;
};

}  // namespace

TEST(ParallelDecode, EveryFormatRateAndLengthGivesTheSameSamples)
{
    TempDir dir;
    const bool haveLame = commandAvailable("lame");
    const std::vector<Case> cases{
        {"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 13.1, {}, true},
        {"mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 17.77, {}, true},
        {"three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 3, 12.5, {}, true},
        {"stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 21.3, {}, true},
        {"mono.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 1, 13.0, {}, true},
        {"stereo.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, 14.2, {}, true},
        // Other rates: decoded in stretches, resampled in order by one resampler.
        {"rate48.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 2, 13.0, {}, true, true},
        {"rate48.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 12.0, {}, true, true},
        {"rate22.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 2, 30.0, {}, true, true},
        {"rate22.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 2, 25.0, {}, true, true},
        // Short files are not worth the threads.
        {"short.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 3.0, {}, false},
        {"cbr-info.mp3", 0, 44100, 2, 15.3, {}, true},
        {"vbr-xing.mp3", 0, 44100, 2, 14.0, {"-V", "2"}, true},
        {"no-tag.mp3", 0, 44100, 2, 13.5, {"-t"}, true},
        {"low-rate.mp3", 0, 44100, 2, 13.5, {"-b", "32", "--resample", "44.1"}, true},
        {"mono.mp3", 0, 44100, 1, 16.0, {"-m", "m"}, true},
        {"tagged.mp3", 0, 44100, 2, 13.2, {"--tt", "A title", "--add-id3v2", "--pad-id3v2"}, true},
        {"id3v2-only.mp3", 0, 44100, 2, 13.2, {"--tt", "A title", "--id3v2-only"}, true},
        {"crc.mp3", 0, 44100, 2, 13.2, {"-p"}, true},
        {"rate48.mp3", 0, 48000, 2, 13.0, {}, true, true},
        {"rate48-vbr.mp3", 0, 48000, 2, 13.0, {"-V", "4"}, true, true},
        {"rate48-mono.mp3", 0, 48000, 1, 13.0, {"-m", "m"}, true, true},
        {"rate32.mp3", 0, 32000, 2, 18.0, {}, true, true},
        // MPEG-2 (22.05 kHz): see LowRateMp3sGiveTheSameSamples for the other low rates.
        {"rate22.mp3", 0, 22050, 2, 25.0, {}, true, true},
        {"rate22-mono.mp3", 0, 22050, 1, 25.0, {"-m", "m"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frames = static_cast<int64_t>(c.seconds * c.rate);
        const std::string path = dir.file(c.name);
        if (c.format == 0) {
            if (!haveLame)
                continue;
            const std::string wav = path + ".wav";
            ASSERT_TRUE(writeSound(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, c.rate, c.channels, music(frames, c.rate, c.channels)));
            std::vector<std::string> argv{"lame", "--quiet"};
            argv.insert(argv.end(), c.lameOptions.begin(), c.lameOptions.end());
            argv.insert(argv.end(), {wav, path});
            ASSERT_EQ(runQuiet(argv), 0);
        } else {
            ASSERT_TRUE(writeSound(path, c.format, c.rate, c.channels, music(frames, c.rate, c.channels)));
        }
        auto decodeInParallel = [&](const std::shared_ptr<DecodedAudio>& threaded, decoding::InOrderSink* otherRate,
                                    GrowingMusic* growing) {
            return c.format == 0 ? decoding::decodeMp3InParallel(path, 4, nullptr, threaded, otherRate, growing)
                                 : decoding::decodeSndfileInParallel(path, 4, nullptr, threaded, otherRate, growing);
        };
        const auto threaded = std::make_shared<DecodedAudio>();
        if (c.resampled) {
            EXPECT_EQ(decodeInParallel(std::make_shared<DecodedAudio>(), nullptr, nullptr),
                      decoding::ParallelOutcome::Declined);
        }
        const std::unique_ptr<decoding::InOrderSink> resampler = decoding::makeResamplingSink();
        GrowingMusic growing;
        EXPECT_EQ(decodeInParallel(threaded, resampler.get(), &growing),
                  c.parallel ? decoding::ParallelOutcome::Decoded : decoding::ParallelOutcome::Declined);
        const DecodedAudio whole = decodeWith(path, 1);
        if (c.parallel) {
            EXPECT_EQ(firstDifference(*threaded, whole), -1);
        }
        // Only a decode straight into the buffer shows it while it fills; once done, all of it.
        if (c.parallel && !c.resampled) {
            EXPECT_EQ(growing.music(), threaded);
            EXPECT_EQ(growing.readyFrames(), whole.frames());
        } else {
            EXPECT_EQ(growing.music(), nullptr);
        }
        // Through the public entry, with other numbers of stretches too: each starts at its own
        // place in the decoder's filter.
        for (int threads : {2, 3, 4, 5, 7}) {
            const DecodedAudio viaEntry = decodeWith(path, threads);
            EXPECT_EQ(firstDifference(viaEntry, whole), -1) << threads << " threads";
            EXPECT_EQ(viaEntry.endsEarly, whole.endsEarly);
        }
    }
}

// MPEG-2 and 2.5 (24 kHz and below): their bit reservoir spans several frames, so a decoder
// started mid-file without it dropped frames as broken and then rounded samples otherwise for
// good. Each file is just long enough for the threads, or a little longer, so the stretches fall
// on other frames.
TEST(ParallelDecode, LowRateMp3sGiveTheSameSamples)
{
    if (!commandAvailable("lame"))
        GTEST_SKIP() << "lame is not installed";
    struct LowRate {
        int rate;
        int channels;
        std::vector<std::string> lameOptions;
        double extraSeconds;
    };
    const std::vector<LowRate> cases{
        {8000, 1, {}, 0.5},
        {8000, 2, {"-V", "5"}, 9.0},
        {11025, 1, {"-V", "7"}, 0.5},
        {11025, 2, {"-b", "24"}, 3.0},
        {12000, 2, {}, 0.5},
        {12000, 1, {"-V", "3", "-p"}, 5.0},
        {16000, 1, {}, 2.0},
        {16000, 2, {"-V", "6"}, 0.5},
        {22050, 1, {"-V", "2"}, 7.0},
        {22050, 2, {"-b", "8"}, 0.5},
        {24000, 2, {"-p"}, 1.0},
        {24000, 1, {"-V", "9", "-t"}, 0.5},
    };
    TempDir dir;
    for (const LowRate& c : cases) {
        const std::string name = std::to_string(c.rate) + (c.channels == 1 ? "-mono" : "-stereo");
        SCOPED_TRACE(name + " " + (c.lameOptions.empty() ? "" : c.lameOptions[0]));
        // The threads take files of at least 2^19 source frames.
        const auto frames = static_cast<int64_t>((524288.0 / c.rate + c.extraSeconds) * c.rate);
        const std::string wav = dir.file(name + ".wav");
        const std::string path = dir.file(name + ".mp3");
        ASSERT_TRUE(writeSound(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, c.rate, c.channels, music(frames, c.rate, c.channels)));
        std::vector<std::string> argv{"lame", "--quiet", "--resample", std::to_string(c.rate / 1000.0)};
        if (c.channels == 1)
            argv.insert(argv.end(), {"-m", "m"});
        argv.insert(argv.end(), c.lameOptions.begin(), c.lameOptions.end());
        argv.insert(argv.end(), {wav, path});
        ASSERT_EQ(runQuiet(argv), 0);

        const DecodedAudio whole = decodeWith(path, 1);
        const std::unique_ptr<decoding::InOrderSink> resampler = decoding::makeResamplingSink();
        const auto threaded = std::make_shared<DecodedAudio>();
        ASSERT_EQ(decoding::decodeMp3InParallel(path, 4, nullptr, threaded, resampler.get()),
                  decoding::ParallelOutcome::Decoded);
        EXPECT_EQ(firstDifference(*threaded, whole), -1);
        for (int threads : {2, 3, 7}) {
            const DecodedAudio viaEntry = decodeWith(path, threads);
            EXPECT_EQ(firstDifference(viaEntry, whole), -1) << threads << " threads";
        }
    }
}

// Files the threads decline are still decoded as from start to end: a cut-off MP3 and a WAV
// whose data chunk promises more than the file holds keep their music and say they end early.
TEST(ParallelDecode, DamagedFilesAreDecodedFromStartToEnd)
{
    TempDir dir;
    const std::string wav = dir.file("song.wav");
    ASSERT_TRUE(writeSound(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, music(44100 * 14, 44100, 2)));
    std::vector<std::string> damaged{dir.file("cut.wav")};
    writeBytes(damaged.back(), readBytes(wav).substr(0, 44 + 4 * 44100 * 13));
    if (commandAvailable("lame")) {
        ASSERT_EQ(runQuiet({"lame", "--quiet", wav, dir.file("song.mp3")}), 0);
        const std::string mp3 = readBytes(dir.file("song.mp3"));
        damaged.push_back(dir.file("cut.mp3"));
        writeBytes(damaged.back(), mp3.substr(0, mp3.size() - 3000));
        damaged.push_back(dir.file("junk-inside.mp3"));
        std::string junk = mp3;
        junk.replace(junk.size() / 2, 700, std::string(700, '\x55'));
        writeBytes(damaged.back(), junk);
        // At 48 kHz the damage is found after the resampler has had the first stretches: the
        // decode starts again from the start with a fresh one.
        const std::string wav48 = dir.file("song48.wav");
        ASSERT_TRUE(writeSound(wav48, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, music(48000 * 14, 48000, 2)));
        ASSERT_EQ(runQuiet({"lame", "--quiet", wav48, dir.file("song48.mp3")}), 0);
        std::string junk48 = readBytes(dir.file("song48.mp3"));
        junk48.replace(junk48.size() * 3 / 4, 700, std::string(700, '\x55'));
        damaged.push_back(dir.file("junk-inside-48.mp3"));
        writeBytes(damaged.back(), junk48);
    }
    for (const std::string& path : damaged) {
        SCOPED_TRACE(path);
        const DecodedAudio whole = decodeWith(path, 1);
        const DecodedAudio threaded = decodeWith(path, 4);
        EXPECT_EQ(firstDifference(threaded, whole), -1);
        EXPECT_EQ(threaded.endsEarly, whole.endsEarly);
    }
    EXPECT_TRUE(decodeWith(damaged[0], 4).endsEarly);
}

// A cancelled decode ends with an error saying so, whichever way it runs.
TEST(ParallelDecode, CancelledDecodeFails)
{
    TempDir dir;
    const std::string path = dir.file("song.ogg");
    ASSERT_TRUE(writeSound(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, music(44100 * 13, 44100, 2)));
    const std::string resampled = dir.file("song48.ogg");
    ASSERT_TRUE(writeSound(resampled, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 2, music(48000 * 13, 48000, 2)));
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        DecodeProgress progress;
        progress.cancelled = true;
        std::string error;
        EXPECT_FALSE(decodeAudioFile(resampled, &error, DecodeOptions{threads, &progress}).has_value());
        EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
    }
    for (int threads : {1, 4}) {
        DecodeProgress progress;
        progress.cancelled = true;
        std::string error;
        EXPECT_FALSE(decodeAudioFile(path, &error, DecodeOptions{threads, &progress}).has_value());
        EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
    }
}

// The editor's loads use the cores the program may run on, not all the machine has.
TEST(ParallelDecode, TheDefaultThreadsAreTheCoresAllowed)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int firstCore = 0;
    while (!CPU_ISSET(firstCore, &allowed))
        ++firstCore;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(firstCore, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int threads = defaultDecodeThreads();
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(threads, 1);
    EXPECT_EQ(defaultDecodeThreads(), std::clamp(CPU_COUNT(&allowed), 1, 4));
}
