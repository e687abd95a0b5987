// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory of "--info" on song files shaped as hostile and as dense real input, as a ratio
// to the file's size: the program's peak resident size less that of the same run on a tiny song
// naming the same music (the program at rest, with its music), over the file's bytes. The aim is
// a ratio under 3 for every shape. Each run is forked from a small launcher (this tool run again
// with a flag of its own), so the peak is the program's alone.
//
//   varnock-read-memory PROGRAM [FOLDER]
//
// PROGRAM is varnock-studio. The songs are written into a folder of the temporary folder and
// removed afterwards; given a FOLDER, they are written there and kept, for a closer look with a
// heap profiler. Exits 1 when a shape reaches the aim.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MemoryShapes.h"

using namespace memoryshapes;

namespace {

constexpr double Aim = 3.0;
// Runs of each song, the median peak taken: from run to run the peak moves by what the song does
// not decide, by a few hundred KB without music (as much as some shapes' whole margin) and by a
// few MB with it, with how the decoding threads' passing buffers overlap in time.
constexpr int Runs = 9;

// The flag that makes this tool the small launcher of one measured run.
constexpr const char* LaunchFlag = "--peak-of-info";

// Runs `program --info song` as a child, its output thrown away, and returns its peak resident
// bytes; -1 when it cannot run.
int64_t launchInfo(const std::string& program, const std::string& song)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(program.c_str(), program.c_str(), "--info", song.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 127)
        return -1;
    return static_cast<int64_t>(usage.ru_maxrss) * 1024; // kilobytes on Linux
}

// The same through a fresh copy of this tool as launcher: a child forked from the tool itself
// starts with the tool's resident pages (the songs it holds) as its peak, and keeps that peak
// across exec, so the program is forked from a small process that holds nothing.
int64_t peakOfInfo(const std::string& program, const std::string& song)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t launcher = fork();
    if (launcher < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return -1;
    }
    if (launcher == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execl("/proc/self/exe", "varnock-read-memory", LaunchFlag, program.c_str(), song.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string answer;
    char piece[64];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], piece, sizeof piece)) > 0)
        answer.append(piece, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    if (waitpid(launcher, &status, 0) != launcher || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty())
        return -1;
    return std::stoll(answer);
}

// Silent 16-bit stereo music of `seconds` at 44100 Hz. `--info` measures such a file from its
// header, so what a song adds to the peak is the song's alone: music it has to decode moves the
// peak by a few MB from run to run with how the decoding threads' buffers overlap in time.
void writeSilentWav(const std::filesystem::path& path, uint32_t seconds)
{
    const uint32_t rate = 44100;
    const uint32_t dataBytes = seconds * rate * 4;
    std::string header = "RIFF";
    auto word = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    word(36 + dataBytes, 4);
    header += "WAVEfmt ";
    word(16, 4);
    word(1, 2);
    word(2, 2);
    word(rate, 4);
    word(rate * 4, 4);
    word(4, 2);
    word(16, 2);
    header += "data";
    word(dataBytes, 4);
    std::ofstream(path, std::ios::binary) << header << std::string(dataBytes, '\0');
}


// The median peak of several runs, for each song and for its baseline alike.
int64_t medianPeakOfInfo(const std::string& program, const std::string& song, int runs)
{
    std::vector<int64_t> peaks;
    for (int run = 0; run < runs; ++run) {
        const int64_t peak = peakOfInfo(program, song);
        if (peak < 0)
            return -1;
        peaks.push_back(peak);
    }
    std::sort(peaks.begin(), peaks.end());
    return peaks[peaks.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == LaunchFlag) {
        const int64_t peak = launchInfo(argv[2], argv[3]);
        std::printf("%lld\n", static_cast<long long>(peak));
        return peak < 0 ? 1 : 0;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: varnock-read-memory PROGRAM [FOLDER]\n");
        return 2;
    }
    const std::string program = argv[1];
    const bool keep = argc == 3;
    const std::filesystem::path folder =
        keep ? std::filesystem::path(argv[2])
             : std::filesystem::temp_directory_path() / ("varnock-read-memory-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string music = "music.wav";
    writeSilentWav(folder / music, 300); // 1,500 beats at 300 BPM: every dense arrow on the music

    constexpr size_t MB = 1 << 20;
    const std::vector<Shape> shapes = memoryshapes::shapes();

    const std::filesystem::path tiny = folder / "tiny.sm";
    const std::filesystem::path tinyWithMusic = folder / "tiny-music.sm";
    std::ofstream(tiny, std::ios::binary) << head("absent.ogg") << "#BPMS:0=120;\n";
    std::ofstream(tinyWithMusic, std::ios::binary) << head(music) << "#BPMS:0=300;\n";
    const int64_t rest = medianPeakOfInfo(program, tiny.string(), Runs);
    const int64_t restWithMusic = medianPeakOfInfo(program, tinyWithMusic.string(), Runs);
    if (rest < 0 || restWithMusic < 0) {
        std::fprintf(stderr, "cannot run %s\n", program.c_str());
        if (!keep)
            std::filesystem::remove_all(folder);
        return 2;
    }
    std::printf("at rest: %.1f MB, with the music: %.1f MB\n", static_cast<double>(rest) / MB,
                static_cast<double>(restWithMusic) / MB);
    std::printf("%-32s %10s %10s %7s\n", "shape", "file KB", "extra KB", "ratio");
    bool allWithin = true;
    for (const Shape& shape : shapes) {
        const std::filesystem::path path = folder / (std::to_string(&shape - shapes.data()) + ".sm");
        const std::string text = shape.text(music);
        std::ofstream(path, std::ios::binary) << text;
        const int64_t peak = medianPeakOfInfo(program, path.string(), Runs);
        const int64_t extra = peak - (shape.withMusic ? restWithMusic : rest);
        const double ratio = static_cast<double>(extra) / static_cast<double>(text.size());
        const bool within = peak >= 0 && ratio < Aim;
        allWithin = allWithin && within;
        std::printf("%-32s %10zu %10lld %7.2f%s\n", shape.name, text.size() / 1024, static_cast<long long>(extra / 1024),
                    ratio, within ? "" : "  over");
    }
    if (!keep)
        std::filesystem::remove_all(folder);
    return allWithin ? 0 : 1;
}
