// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline/AudioDecoder.h"
#include "support/AudioFixtures.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <utility>

using namespace audiofixtures;

namespace {

std::vector<std::pair<int16_t, int16_t>> framesOf(const DecodedAudio& audio)
{
    std::vector<std::pair<int16_t, int16_t>> frames;
    for (int64_t f = 0; f < audio.frames(); ++f) {
        frames.emplace_back(audio.left(f), audio.right(f));
    }
    return frames;
}

DecodedAudio decodeOrFail(const std::string& path)
{
    std::string error;
    std::optional<DecodedAudio> audio = decodeAudioFile(path, &error);
    EXPECT_TRUE(audio.has_value()) << error;
    return audio ? std::move(*audio) : DecodedAudio{};
}

using Frames = std::vector<std::pair<int16_t, int16_t>>;

}  // namespace

// Integer and float sample types, channel layouts and containers that keep samples exactly, each
// with the frames it must decode to.
TEST(AudioDecoder, LosslessFormatsBecome16BitStereo)
{
    TempDir dir;

    const std::vector<int16_t> values{0, 1000, -1000, 32767, -32768, 12345, -256, 255};
    Frames asStereo;
    std::vector<int16_t> stereo;
    for (size_t i = 0; i < values.size(); ++i) {
        const int16_t other = static_cast<int16_t>(-values[i] / 2);
        stereo.push_back(values[i]);
        stereo.push_back(other);
        asStereo.emplace_back(values[i], other);
    }

    {
        SCOPED_TRACE("16-bit WAV keeps every sample");
        ASSERT_TRUE(writeSound(dir.file("s16.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, stereo));
        EXPECT_EQ(framesOf(decodeOrFail(dir.file("s16.wav"))), asStereo);
    }
    {
        SCOPED_TRACE("a WAV file named .mp3 is still read as WAV");
        ASSERT_TRUE(writeSound(dir.file("wav-named.mp3"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, stereo));
        EXPECT_EQ(framesOf(decodeOrFail(dir.file("wav-named.mp3"))), asStereo);
    }
    {
        SCOPED_TRACE("16-bit FLAC keeps every sample");
        ASSERT_TRUE(writeSound(dir.file("s16.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, stereo));
        EXPECT_EQ(framesOf(decodeOrFail(dir.file("s16.flac"))), asStereo);
    }
    {
        SCOPED_TRACE("mono is doubled");
        ASSERT_TRUE(writeSound(dir.file("mono.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, values));
        Frames expected;
        for (int16_t v : values) {
            expected.emplace_back(v, v);
        }
        EXPECT_EQ(framesOf(decodeOrFail(dir.file("mono.wav"))), expected);
    }
    {
        SCOPED_TRACE("of three channels the first two are kept");
        std::vector<int16_t> three;
        for (const auto& [l, r] : asStereo) {
            three.insert(three.end(), {l, r, 7777});
        }
        ASSERT_TRUE(writeSound(dir.file("three.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 3, three));
        EXPECT_EQ(framesOf(decodeOrFail(dir.file("three.wav"))), asStereo);
    }
    {
        SCOPED_TRACE("8-bit data is scaled up; its low bits are gone");
        // libsndfile stores v >> 8 (rounding down); reading it back gives (v >> 8) * 256.
        ASSERT_TRUE(writeSound(dir.file("u8.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 44100, 1, values));
        Frames expected;
        for (int16_t v : values) {
            const auto scaled = static_cast<int16_t>((v >> 8) * 256);
            expected.emplace_back(scaled, scaled);
        }
        EXPECT_EQ(framesOf(decodeOrFail(dir.file("u8.wav"))), expected);
    }

    // 24- and 32-bit data: full-scale 32-bit values s * 65536 + fraction; the fraction rounds to
    // the nearest 16-bit value (0x4000 = a quarter step down, 0xC000 = three quarters up).
    const std::vector<int32_t> wide{int32_t{1000} * 65536 + 0x4000, int32_t{1000} * 65536 + 0xC000,
                                    int32_t{-1000} * 65536 + 0x4000, INT32_MAX, INT32_MIN, 0};
    const Frames wideExpected{{1000, 1000}, {1001, 1001}, {-1000, -1000}, {32767, 32767}, {-32768, -32768}, {0, 0}};
    for (const auto& [name, format] : {std::pair{"s24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
                                       std::pair{"s32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32},
                                       std::pair{"s24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(writeSound(dir.file(name), format, 44100, 1, wide));
        EXPECT_EQ(framesOf(decodeOrFail(dir.file(name))), wideExpected);
    }
    {
        SCOPED_TRACE("float data is scaled by 32768 and clipped");
        const std::vector<float> floats{0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -2.0f, 0.25f / 32768.0f, 0.0f};
        const Frames expected{{16384, 16384}, {-16384, -16384}, {32767, 32767}, {-32768, -32768},
                              {32767, 32767}, {-32768, -32768}, {0, 0},         {0, 0}};
        ASSERT_TRUE(writeSound(dir.file("f32.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 1, floats));
        EXPECT_EQ(framesOf(decodeOrFail(dir.file("f32.wav"))), expected);
    }
}

// Files at other rates are resampled to 44100 Hz; lossy codecs keep the timing of the source. A
// click must come out where its time in the source puts it.
TEST(AudioDecoder, ResampledAndLossyFilesKeepTheirTiming)
{
    TempDir dir;
    struct Case {
        const char* name;
        int format;
        int rate;
        int64_t tolerance;  // frames
    };
    const Case cases[] = {
        {"r48000.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1},
        {"r22050.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1},
        {"r8000.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 2},
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2},
        {"opus.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two seconds of stereo silence with a click one second in.
        const std::vector<int16_t> samples = clickTrack(2 * c.rate, 2, c.rate, 30000);
        ASSERT_TRUE(writeSound(dir.file(c.name), c.format, c.rate, 2, samples));
        const DecodedAudio audio = decodeOrFail(dir.file(c.name));
        EXPECT_NEAR(audio.frames(), 2 * 44100, 2 * c.tolerance + 1);
        EXPECT_NEAR(loudestFrame(audio), 44100, c.tolerance);
        EXPECT_GT(std::abs(static_cast<int>(audio.left(loudestFrame(audio)))), 3000);
    }
}

namespace {

// Skips the test when the `lame` encoder is not installed.
#define REQUIRE_LAME()                                        \
    do {                                                      \
        if (!commandAvailable("lame")) {                      \
            GTEST_SKIP() << "the lame encoder is not on PATH"; \
        }                                                     \
    } while (false)

// Encodes `wav` with lame and the given options into `mp3`.
bool encodeMp3(const std::string& wav, const std::string& mp3, std::vector<std::string> options)
{
    std::vector<std::string> argv{"lame", "--quiet"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(wav);
    argv.push_back(mp3);
    return runQuiet(argv) == 0;
}

// The games' MP3 timing with LAME 3.100's defaults: encoder delay 576 plus decoder delay 529 put a
// click at source sample 88200 at 89305; an "Info" tag frame (CBR) adds one frame of silence,
// 1152 samples, so 90457; a "Xing" tag frame (VBR) is skipped, and so is nothing without a tag.
struct Mp3Case {
    const char* name;  // output file name
    std::vector<std::string> options;
    int channels;
    int64_t expectedClick;
};

}  // namespace

TEST(AudioDecoder, Mp3ClickLandsWhereTheGamesPlayIt)
{
    REQUIRE_LAME();
    TempDir dir;
    const std::string stereoWav = dir.file("click.wav");
    const std::string monoWav = dir.file("click-mono.wav");
    ASSERT_TRUE(writeSound(stereoWav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, clickTrack(4 * 44100, 2, 88200, 20000)));
    ASSERT_TRUE(writeSound(monoWav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, clickTrack(4 * 44100, 1, 88200, 20000)));

    const Mp3Case cases[] = {
        {"cbr.mp3", {}, 2, 90457},
        {"vbr.mp3", {"-V", "2"}, 2, 89305},
        {"notag.mp3", {"-t"}, 2, 89305},
        {"crc-cbr.mp3", {"-p"}, 2, 90457},
        {"mono-cbr.mp3", {"-m", "m"}, 1, 90457},
        {"upper-case-name.MP3", {}, 2, 90457},
        {"id3v2-first.mp3", {"--tt", "A title", "--id3v2-only"}, 2, 90457},
        // An MP3 under another name is recognised by its content and gets the same timing.
        {"mp3-in-disguise.dat", {}, 2, 90457},
        {"vbr-in-disguise.dat", {"-V", "2"}, 2, 89305},
    };
    for (const Mp3Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string mp3 = dir.file(c.name);
        ASSERT_TRUE(encodeMp3(c.channels == 1 ? monoWav : stereoWav, mp3, c.options));
        const DecodedAudio audio = decodeOrFail(mp3);
        EXPECT_EQ(loudestFrame(audio), c.expectedClick);
        EXPECT_EQ(audio.left(c.expectedClick), audio.right(c.expectedClick));
        // No gapless trimming: the padding at the end stays, so the decode is longer than the source.
        EXPECT_GT(audio.frames(), 4 * 44100);
    }
}

// MPEG-2 Layer III (here 22050 Hz) has 576 samples per frame, so the "Info" frame adds 576
// samples of silence at 22050 Hz: 1152 after resampling to 44100, relative to the untagged file.
TEST(AudioDecoder, Mpeg2InfoFrameCountsAsHalfAFrameOfSilence)
{
    REQUIRE_LAME();
    TempDir dir;
    const std::string wav = dir.file("click22.wav");
    ASSERT_TRUE(writeSound(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 2, clickTrack(4 * 22050, 2, 44100, 20000)));
    ASSERT_TRUE(encodeMp3(wav, dir.file("cbr22.mp3"), {}));
    ASSERT_TRUE(encodeMp3(wav, dir.file("notag22.mp3"), {"-t"}));
    ASSERT_TRUE(encodeMp3(wav, dir.file("vbr22.mp3"), {"-V", "2"}));
    const int64_t info = loudestFrame(decodeOrFail(dir.file("cbr22.mp3")));
    const int64_t none = loudestFrame(decodeOrFail(dir.file("notag22.mp3")));
    const int64_t xing = loudestFrame(decodeOrFail(dir.file("vbr22.mp3")));
    EXPECT_NEAR(info - none, 1152, 1);
    EXPECT_NEAR(xing, none, 1);
    // 44100 + 576 + 529 = 45205 at 22050 Hz is 90410 at 44100 Hz.
    EXPECT_NEAR(none, 90410, 2);
}

TEST(AudioDecoder, UnreadableFilesGiveAnErrorNamingTheFile)
{
    TempDir dir;
    ASSERT_TRUE(writeSound(dir.file("good.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                           clickTrack(1000, 2, 10, 1000)));
    const std::string wav = readBytes(dir.file("good.wav"));
    ASSERT_TRUE(writeSound(dir.file("empty-data.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                           std::vector<int16_t>{}));

    std::string noise;
    srand(7);
    for (int i = 0; i < 100000; ++i) {
        noise.push_back(static_cast<char>(rand() & 0xff));
    }
    const std::pair<std::string, std::string> files[] = {
        {"empty.wav", ""},
        {"empty.mp3", ""},
        {"noise.wav", noise},
        {"noise.ogg", noise},
        {"noise.mp3", noise},
        {"noise.bin", noise},
        {"text.mp3", std::string(5000, 'A')},
        {"header-only.wav", wav.substr(0, 20)},
        {"RIFF-then-noise.wav", wav.substr(0, 12) + noise},
    };
    for (const auto& [name, bytes] : files) {
        ASSERT_TRUE(writeBytes(dir.file(name), bytes));
    }

    std::vector<std::string> paths{dir.file("missing.ogg"), dir.path(), dir.file("empty-data.wav")};
    for (const auto& file : files) {
        paths.push_back(dir.file(file.first));
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(decodeAudioFile(path, &error).has_value());
        EXPECT_NE(error.find("\"" + path + "\""), std::string::npos) << error;
        EXPECT_FALSE(decodeAudioFile(path, nullptr).has_value());
    }
}

// Cut short or overwritten files of every format: each decode ends, with audio or an error.
TEST(AudioDecoder, DamagedFilesNeverCrash)
{
    TempDir dir;
    const std::vector<int16_t> samples = clickTrack(3 * 44100, 2, 44100, 20000);
    std::vector<std::string> sources;
    for (const auto& [name, format] : {std::pair{"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                                       std::pair{"a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                                       std::pair{"a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}}) {
        ASSERT_TRUE(writeSound(dir.file(name), format, 44100, 2, samples));
        sources.push_back(name);
    }
    if (commandAvailable("lame") && encodeMp3(dir.file("a.wav"), dir.file("a.mp3"), {})) {
        sources.push_back("a.mp3");
    }

    int index = 0;
    for (const std::string& source : sources) {
        const std::string bytes = readBytes(dir.file(source));
        const std::string extension = source.substr(source.find('.'));
        std::vector<std::string> damaged;
        for (double keep : {0.01, 0.1, 0.5, 0.9}) {
            damaged.push_back(bytes.substr(0, static_cast<size_t>(static_cast<double>(bytes.size()) * keep)));
        }
        for (double at : {0.0, 0.02, 0.3, 0.7}) {
            std::string copy = bytes;
            const size_t from = static_cast<size_t>(static_cast<double>(copy.size()) * at);
            for (size_t i = from; i < std::min(copy.size(), from + 3000); ++i) {
                copy[i] = static_cast<char>((i * 2654435761u) >> 13);
            }
            damaged.push_back(copy);
        }
        for (const std::string& broken : damaged) {
            const std::string path = dir.file("damaged" + std::to_string(index++) + extension);
            ASSERT_TRUE(writeBytes(path, broken));
            SCOPED_TRACE(path);
            std::string error;
            std::optional<DecodedAudio> audio = decodeAudioFile(path, &error);
            if (audio) {
                EXPECT_GT(audio->frames(), 0);
                EXPECT_LT(audio->frames(), 10 * 44100);
            } else {
                EXPECT_NE(error.find(path), std::string::npos);
            }
        }
    }
}
