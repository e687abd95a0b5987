// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a short demo song of our own: DIR/demo.wav (clicks on a 120 BPM beat, a pause after
// beat 32) and DIR/demo.sm with its tempo, a stop over the pause and arrows in all four
// difficulties, so a new user sees a working chart at once.
//
//   varnock-demosong DIR
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr double SecondsPerBeat = 0.5; // 120 BPM
constexpr int StopBeat = 32;
constexpr double StopSeconds = 0.5;
constexpr int Beats = 48;
constexpr int Measures = Beats / 4;

// The time of a beat, the stop included.
double beatTime(int beat) { return beat * SecondsPerBeat + (beat > StopBeat ? StopSeconds : 0.0); }

std::vector<short> music()
{
    const auto frames = static_cast<size_t>((beatTime(Beats) + 1.0) * Rate);
    std::vector<short> samples(frames * 2, 0);
    for (int beat = 0; beat < Beats; ++beat) {
        const auto start = static_cast<size_t>(beatTime(beat) * Rate);
        const double pitch = beat % 4 == 0 ? 1320.0 : 880.0;
        for (size_t i = 0; i < 3000 && start + i < frames; ++i) {
            const double t = static_cast<double>(i) / Rate;
            const double value = 12000.0 * std::exp(-t * 40.0) * std::sin(2.0 * M_PI * pitch * t);
            samples[(start + i) * 2] = samples[(start + i) * 2 + 1] = static_cast<short>(value);
        }
    }
    return samples;
}

// Rows of one measure: `rows` lines, an arrow every `step` rows, columns walking the pad.
std::string measure(int rows, int step, int measureIndex)
{
    std::string text;
    for (int row = 0; row < rows; ++row) {
        std::string line = "0000";
        if (row % step == 0)
            line[static_cast<size_t>((row / step + measureIndex) % 4)] = '1';
        text += line + "\n";
    }
    return text;
}

std::string notes(const char* difficulty, int meter, int rows, int step)
{
    std::string text = std::string("#NOTES:\n     dance-single:\n     Demo:\n     ") + difficulty + ":\n     " +
                       std::to_string(meter) + ":\n     0,0,0,0,0:\n";
    for (int m = 0; m < Measures; ++m) {
        // The first measure is a lead-in without arrows.
        text += m == 0 ? std::string("0000\n0000\n0000\n0000\n") : measure(rows, step, m);
        text += m + 1 < Measures ? ",\n" : ";\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: varnock-demosong DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The folder is made when it is not there yet; a failure shows as the write's message below.
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    const std::vector<short> samples = music();
    SF_INFO info{};
    info.samplerate = Rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open((dir + "/demo.wav").c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "varnock-demosong: cannot write %s/demo.wav\n", dir.c_str());
        return 1;
    }
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size() / 2));
    sf_close(file);

    std::ofstream song(dir + "/demo.sm", std::ios::binary);
    song << "#TITLE:Varnock Demo;\n#SUBTITLE:;\n#ARTIST:Varnock Studio;\n#CREDIT:;\n#MUSIC:demo.wav;\n"
         << "#SELECTABLE:YES;\n#OFFSET:0.000;\n#BPMS:0.000=120.000;\n#STOPS:" << StopBeat << ".000=0.500;\n\n"
         << notes("Easy", 1, 4, 2) << notes("Medium", 3, 4, 1) << notes("Hard", 6, 8, 1)
         << notes("Challenge", 9, 16, 1);
    if (!song) {
        std::fprintf(stderr, "varnock-demosong: cannot write %s/demo.sm\n", dir.c_str());
        return 1;
    }
    return 0;
}
