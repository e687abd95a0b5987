// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile song files: any bytes go to the reader as a .sm file. A file that reads is saved, and
// the saved file must read again to the same song (header, markers, stops and arrows); anything
// else the fuzzer treats as a crash. Each input gets a fresh set of the program's objects, run
// headless with scripted answers, so message boxes are recorded and never shown.
//
// The work folder holds two short pieces of music a song may name: "music.wav" and
// "Sub/Tune.wav" (for names written with other case or Windows separators).
#include <QGuiApplication>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/Workspace.h"
#include "render/Renderer.h"

namespace fs = std::filesystem;

namespace {

struct FuzzFolder {
    fs::path folder;
    std::string songPath;
    std::string savedPath;
};

FuzzFolder* fuzzFolder = nullptr;

// Quiet clicks every half second, so the waveform tables have something in them.
void writeMusic(const fs::path& path, double seconds)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
    const auto frames = static_cast<size_t>(seconds * 44100.0);
    std::vector<short> samples(frames * 2, 0);
    for (size_t frame = 0; frame < frames; frame += 22050)
        samples[frame * 2] = samples[frame * 2 + 1] = 8000;
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
}

void removeFuzzFolder()
{
    if (!fuzzFolder)
        return;
    std::error_code ignored;
    fs::remove_all(fuzzFolder->folder, ignored);
}

struct ArrowSeen {
    double beat;
    int32_t column;
};

// What a read leaves in the song and the chart.
struct SongSnapshot {
    std::string title, subtitle, artist, credit, displayBpm;
    bool selectable = true;
    bool useDefaultTempo = true;
    std::vector<SamplePos> markers;
    std::vector<SamplePos> stopEnds;
    std::vector<std::vector<ArrowSeen>> arrows;

    static SongSnapshot take(const Workspace& workspace)
    {
        SongSnapshot s;
        const SongInfo& info = workspace.songInfo;
        s.title = info.title;
        s.subtitle = info.subtitle;
        s.artist = info.artist;
        s.credit = info.credit;
        s.displayBpm = info.displayBpm;
        s.selectable = info.selectable;
        s.useDefaultTempo = info.useDefaultTempo;
        for (const ChartObject& marker : workspace.beatChart.beats)
            s.markers.push_back(marker.samplePos);
        for (const ChartObject& end : workspace.beatChart.stops)
            s.stopEnds.push_back(end.samplePos);
        for (size_t slot = 0; slot < 4; ++slot) {
            s.arrows.emplace_back();
            for (const ChartObject& arrow : workspace.beatChart.arrows[slot])
                s.arrows.back().push_back({arrow.beat, arrow.column});
        }
        return s;
    }
};

[[noreturn]] void differs(const char* what)
{
    std::fprintf(stderr, "a saved song reads back with other %s\n", what);
    std::abort();
}

void expectSame(const SongSnapshot& read, const SongSnapshot& again)
{
    if (read.title != again.title || read.subtitle != again.subtitle || read.artist != again.artist ||
        read.credit != again.credit)
        differs("header texts");
    if (read.selectable != again.selectable || read.useDefaultTempo != again.useDefaultTempo ||
        (!read.useDefaultTempo && read.displayBpm != again.displayBpm))
        differs("header flags");
    if (read.markers != again.markers)
        differs("beat markers");
    if (read.stopEnds != again.stopEnds)
        differs("arrow stops");
    for (size_t slot = 0; slot < 4; ++slot) {
        const auto& a = read.arrows[slot];
        const auto& b = again.arrows[slot];
        if (a.size() != b.size())
            differs("arrow counts");
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].column != b[i].column || std::abs(a[i].beat - b[i].beat) > 1e-6)
                differs("arrows");
    }
}

bool savedExactly(const WindowServices& window)
{
    const auto& messages = window.messages();
    return !messages.empty() && messages.back().caption == "File Saved" && messages.back().text == "File Saved.";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // No audio device at all: the player runs on its silent clock. Closing even the dummy
    // device waits for its thread, which would make every input take tens of milliseconds.
    setenv("SDL_AUDIODRIVER", "none", 1);
    // The renderer's font and images need a GUI application; it lives as long as the process.
    static int argc = 1;
    static char name[] = "sm-reader-fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;

    char folder[] = "/tmp/varnock-fuzz-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        std::abort();
    }
    fuzzFolder = new FuzzFolder{folder, (fs::path(folder) / "input song.sm").string(),
                              (fs::path(folder) / "saved.sm").string()};
    fs::create_directory(fuzzFolder->folder / "Sub");
    writeMusic(fuzzFolder->folder / "music.wav", 1.0);
    writeMusic(fuzzFolder->folder / "Sub" / "Tune.wav", 0.5);
    std::atexit(removeFuzzFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream song(fuzzFolder->songPath, std::ios::binary | std::ios::trunc);
        song.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ScriptedAnswers script;
    auto workspace = std::make_unique<Workspace>();
    workspace->windowServices.setScript(&script);
    // Start-up as the shell does it, less the renderer's images: a read draws nothing.
    workspace->statusBar.create();
    workspace->positionBar.height = Renderer::ViewHeight - 2;
    workspace->startUpChart();

    if (!workspace->readSong(fuzzFolder->songPath))
        return 0;
    const SongSnapshot read = SongSnapshot::take(*workspace);
    workspace->windowServices.clearMessages();
    if (!workspace->writeSong(fuzzFolder->savedPath) || !savedExactly(workspace->windowServices))
        return 0;

    if (!workspace->readSong(fuzzFolder->savedPath)) {
        const auto& messages = workspace->windowServices.messages();
        std::fprintf(stderr, "a saved song does not read back: %s\n",
                     messages.empty() ? "(no message)" : messages.back().text.c_str());
        std::abort();
    }
    expectSame(read, SongSnapshot::take(*workspace));
    return 0;
}
