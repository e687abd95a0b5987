// SPDX-License-Identifier: GPL-3.0-or-later
// Measuring music gives what decoding it gives: the same length and early end, and the same
// failure with the same message, whether the header answers or the whole file is decoded.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "support/AudioFixtures.h"
#include "timeline/AudioDecoder.h"
#include "timeline/MemoryBudget.h"
#include "timeline/MusicLength.h"

namespace {

std::string le(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
}

// A 16-bit stereo 44100 Hz WAV written by hand: `dataSize` in the data chunk's header, `frames`
// frames after it, then `trailer`.
std::string handWav(uint32_t dataSize, uint32_t frames, const std::string& trailer = std::string())
{
    std::string fmt = "fmt " + le(16, 4) + le(1, 2) + le(2, 2) + le(44100, 4) + le(44100 * 4, 4) + le(4, 2) + le(16, 2);
    std::string data = "data" + le(dataSize, 4) + std::string(static_cast<size_t>(frames) * 4, '\x05');
    return "RIFF" + le(static_cast<uint32_t>(4 + fmt.size() + data.size() + trailer.size()), 4) + "WAVE" + fmt + data +
           trailer;
}

struct Case {
    const char* name;
    // Writes the file at the path; false when it could not be made.
    std::function<bool(const std::string&)> make;
};

std::function<bool(const std::string&)> sound(int format, int rate, int channels, double seconds)
{
    return [=](const std::string& path) {
        return audiofixtures::writeSound(path, format, rate, channels,
                                         audiofixtures::noise(std::lround(seconds * rate) * channels, 777));
    };
}

std::function<bool(const std::string&)> bytes(std::string text)
{
    return [text = std::move(text)](const std::string& path) { return audiofixtures::writeBytes(path, text); };
}

// Made whole, then cut to half its size and 7 bytes (in the middle of a frame, page or chunk).
std::function<bool(const std::string&)> cut(std::function<bool(const std::string&)> make)
{
    return [make = std::move(make)](const std::string& path) {
        if (!make(path))
            return false;
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2 + 7);
        return true;
    };
}

void expectSameAsDecode(const std::string& path, const std::string& label)
{
    for (const int threads : {1, 4}) {
        std::string decodeError;
        std::string measureError;
        const std::optional<DecodedAudio> decoded =
            decodeAudioFile(path, &decodeError, DecodeOptions{threads, nullptr});
        const std::optional<MusicLength> measured =
            measureAudioFile(path, &measureError, DecodeOptions{threads, nullptr});
        ASSERT_EQ(measured.has_value(), decoded.has_value()) << label << ": " << decodeError << measureError;
        EXPECT_EQ(measureError, decodeError) << label;
        if (decoded) {
            EXPECT_EQ(measured->frames, decoded->frames()) << label;
            EXPECT_EQ(measured->endsEarly, decoded->endsEarly) << label;
        }
    }
}

}  // namespace

TEST(MusicLength, IsWhatTheDecodeGivesForEveryKindOfFile)
{
    const int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const int mp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    const int ogg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    const Case cases[] = {
        // Measured from the header.
        {"stereo.wav", sound(wav16, 44100, 2, 1.5)},
        {"mono.wav", sound(wav16, 44100, 1, 1.0)},
        {"three-channels-24-bit.wav", sound(SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 3, 0.7)},
        {"8-bit.wav", sound(SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 44100, 2, 0.5)},
        {"float.wav", sound(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, 0.5)},
        {"extensible.wav", sound(SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 44100, 2, 0.5)},
        {"one-frame.wav", sound(wav16, 44100, 2, 1.0 / 44100)},
        {"chunk-after-data.wav", bytes(handWav(4000 * 4, 4000, "LIST" + le(4, 4) + "INFO"))},
        {"odd-bytes-after-data.wav", bytes(handWav(4000 * 4 + 3, 4000, "\x01\x02\x03"))},
        // Decoded: another rate, a codec, a name for libmpg123.
        {"22050.wav", sound(wav16, 22050, 2, 1.0)},
        {"48000-mono.wav", sound(wav16, 48000, 1, 1.0)},
        {"44100.ogg", sound(ogg, 44100, 2, 1.0)},
        {"32000.ogg", sound(ogg, 32000, 1, 1.0)},
        {"44100.mp3", sound(mp3, 44100, 2, 1.0)},
        {"48000.mp3", sound(mp3, 48000, 2, 1.0)},
        {"22050.mp3", sound(mp3, 22050, 1, 1.0)},
        {"44100.flac", sound(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, 1.0)},
        {"wav-named.mp3", sound(wav16, 44100, 2, 1.0)},
        // Cut short, damaged, empty or no music at all: the decode's own answer and message.
        {"cut.wav", cut(sound(wav16, 44100, 2, 1.0))},
        {"cut-float.wav", cut(sound(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, 1.0))},
        {"cut.ogg", cut(sound(ogg, 44100, 2, 2.0))},
        {"cut.mp3", cut(sound(mp3, 44100, 2, 2.0))},
        {"claims-more.wav", bytes(handWav(8000 * 4, 4000))},
        {"size-unknown-zero.wav", bytes(handWav(0, 4000))},
        {"size-unknown-all-ones.wav", bytes(handWav(0xFFFFFFFFu, 4000))},
        {"header-only.wav", bytes(handWav(0, 0))},
        {"no-frames.wav", sound(wav16, 44100, 2, 0.0)},
        {"garbage.wav", bytes(std::string(5000, '\x11'))},
        {"riff-garbage.wav", bytes("RIFF" + le(4000, 4) + "WAVE" + std::string(4000, '\x7f'))},
        {"empty.wav", bytes(std::string())},
    };
    audiofixtures::TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(c.make(path)) << c.name;
        expectSameAsDecode(path, c.name);
    }
    expectSameAsDecode(dir.file("absent.wav"), "a file that is not there");
    std::filesystem::create_directory(dir.file("folder.wav"));
    expectSameAsDecode(dir.file("folder.wav"), "a folder");
}

TEST(MusicLength, MusicTooBigForTheFreeMemoryIsRefusedAsTheDecodeRefusesIt)
{
    audiofixtures::TempDir dir;
    const std::string path = dir.file("long.wav");
    ASSERT_TRUE(audiofixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                          audiofixtures::noise(6 * 44100 * 2, 777)));
    // 6 seconds decode to about 1 MB: refused with 256 KB free, measured with 4 MB.
    for (const uint64_t budget : {uint64_t{256} << 10, uint64_t{4} << 20}) {
        setMemoryBudgetForTests(budget);
        expectSameAsDecode(path, std::to_string(budget) + " bytes free");
    }
    setMemoryBudgetForTests(0);
}
