// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchSongs.h"

#include <QGuiApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

// Keeps one Qt application for the whole process and a disk cache of generated WAV files. A cache
// hit returns the path without calling fill; a miss writes a 44-byte header, then the samples
// block by block.
QGuiApplication& benchGuiApplication()
{
    // Static because Qt refers to argc and argv for as long as the application lives.
    static int argc = 1;
    static char name[] = "varnock-bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
    return application;
}

std::string cachedWav(const std::string& name, uint32_t frames, uint16_t channels, const SampleFill& fill)
{
    const std::string path = (std::filesystem::temp_directory_path() / (name + ".wav")).string();
    const uint32_t frameBytes = 2u * channels;
    // Only the size is compared, so a changed fill of equal length keeps the old samples; one mono
    // second is 44 + 44100 * 2 = 88244 bytes.
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) == 44u + frames * frameBytes)
        return path;
    std::ofstream out(path, std::ios::binary);
    const auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    put32(36 + frames * frameBytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);  // PCM
    put16(channels);
    put32(44100);
    put32(44100 * frameBytes);
    put16(static_cast<uint16_t>(frameBytes));
    put16(16);
    out.write("data", 4);
    put32(frames * frameBytes);
    std::vector<int16_t> block(44100u * channels);
    // Blocks follow in order without gaps, so fill may carry state between calls; 100000 frames go
    // as 44100, 44100 and 11800.
    for (uint32_t done = 0; done < frames;) {
        const uint32_t count = std::min<uint32_t>(44100u, frames - done);
        fill(done, block.data(), count);
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(count * frameBytes));
        done += count;
    }
    return path;
}
