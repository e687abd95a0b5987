// SPDX-License-Identifier: GPL-3.0-or-later
// What a song opened in the background costs the window's thread: the open that starts the load
// ("startMs") and the frame that finishes it ("finishMs", the song read into the editor), for a
// song whose music is ten minutes long. The decode itself runs on the load's threads; the
// longest of the frames in between is "longestWaitFrameMs".
//
// BM_BackgroundOpenShownAt: how soon the user sees the new song (five minutes of Ogg), with the
// song shown while its music decodes (argument 1) and without (0): "shownMs" from the open to the
// frame that shows it ("showFrameMs" of the window's thread), "loadedMs" to the end of the load.
//
// BM_BackgroundOpenLongShownAt: the same for a song naming thirty minutes of music as WAV (0),
// MP3 (1) or Ogg Vorbis (2), shown while it decodes; "shownShare" is shownMs over loadedMs. The
// music is written once into the temporary folder and kept between runs. The best of the runs
// is reported, and the first ("firstShownMs", "firstLoadedMs") beside it.
//
//   varnock_bench --benchmark_filter=BackgroundOpen
#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "document/FileFlows.h"
#include "document/Workspace.h"

namespace {

constexpr int MusicSeconds = 600;

// Writes `block` (stereo frames at 44.1 kHz) `repeats` times into `music` in `format`, unless a
// file of at least `leastBytes` is there from an earlier run.
bool keptMusic(const std::string& music, int format, const std::vector<float>& block, int repeats,
               std::uintmax_t leastBytes)
{
    if (std::filesystem::exists(music) && std::filesystem::file_size(music) >= leastBytes)
        return true;
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = format;
    SNDFILE* file = sf_open(music.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    const auto frames = static_cast<sf_count_t>(block.size() / 2);
    for (int r = 0; r < repeats; ++r)
        sf_writef_float(file, block.data(), frames);
    const bool written = sf_error(file) == SF_ERR_NO_ERROR;
    sf_close(file);
    if (!written)
        std::filesystem::remove(music);
    return written;
}

// Two tones (220 and 330 Hz) over hiss, `seconds` long, swelling and fading when `swells`.
std::vector<float> tonesOverHiss(int seconds, float level, float hissLevel, bool swells)
{
    std::vector<float> block(static_cast<size_t>(44100 * seconds * 2));
    uint32_t noise = 1;
    for (size_t i = 0; i < block.size() / 2; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const float hiss = static_cast<float>(static_cast<int32_t>(noise)) / 2147483648.0f * hissLevel;
        const float t = static_cast<float>(i) / 44100.0f;
        const float swell = swells ? 0.5f + 0.5f * std::sin(t * 2 * 3.14159265f * 0.3f) : 1.0f;
        block[i * 2] = level * swell * std::sin(t * 2 * 3.14159265f * 220) + hiss;
        block[i * 2 + 1] = level * swell * std::sin(t * 2 * 3.14159265f * 330) - hiss;
    }
    return block;
}

// A song file in the temporary folder naming `musicName`, with `notes` after its header.
std::string songNaming(const std::string& songName, const std::string& musicName, const std::string& notes = {})
{
    const std::string song = (std::filesystem::temp_directory_path() / songName).string();
    std::ofstream out(song, std::ios::binary | std::ios::trunc);
    out << "#TITLE:Bench;\r\n#MUSIC:" << musicName << ";\r\n#OFFSET:0.000;\r\n#BPMS:0.000=150.000;\r\n" << notes;
    return out ? song : std::string();
}

// A song naming ten minutes of a tone as WAV, with arrows, kept between runs.
std::string songWithLongMusic()
{
    const std::string music = (std::filesystem::temp_directory_path() / "varnock-open-bench.wav").string();
    std::vector<float> second(44100 * 2);
    for (size_t i = 0; i < second.size(); ++i)
        second[i] = static_cast<float>((i / 2) % 200 * 150 - 15000) / 32768.0f;
    if (!keptMusic(music, SF_FORMAT_WAV | SF_FORMAT_PCM_16, second, MusicSeconds, 100000))
        return {};
    std::string notes = "#NOTES:\r\n     dance-single:\r\n     :\r\n     Easy:\r\n     3:\r\n     0,0,0,0,0:\r\n";
    for (int measure = 0; measure < 350; ++measure)
        notes += std::string(measure ? ",\r\n" : "") + "1000\r\n0100\r\n0010\r\n0001\r\n";
    notes += ";\r\n";
    return songNaming("varnock-open-bench.sm", "varnock-open-bench.wav", notes);
}

// A song naming five minutes of tones and hiss as Ogg Vorbis, kept between runs: a decode slow
// enough to be seen filling in.
std::string songWithOggMusic()
{
    const std::string music = (std::filesystem::temp_directory_path() / "varnock-shown-bench.ogg").string();
    if (!keptMusic(music, SF_FORMAT_OGG | SF_FORMAT_VORBIS, tonesOverHiss(10, 0.4f, 0.05f, false), 30, 100000))
        return {};
    return songNaming("varnock-shown-bench.sm", "varnock-shown-bench.ogg");
}

// A song naming thirty minutes of tones and hiss in the given format, kept between runs.
std::string songWithHalfHourMusic(int format)
{
    static constexpr const char* kNames[] = {"wav", "mp3", "ogg"};
    static constexpr int kFormats[] = {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III,
                                       SF_FORMAT_OGG | SF_FORMAT_VORBIS};
    const std::string name = std::string("varnock-half-hour.") + kNames[format];
    const std::string music = (std::filesystem::temp_directory_path() / name).string();
    // Ten seconds of two tones swelling and fading over hiss, again and again.
    if (!keptMusic(music, kFormats[format], tonesOverHiss(10, 0.3f, 0.03f, true), 180, 1000000))
        return {};
    return songNaming("varnock-half-hour-" + std::string(kNames[format]) + ".sm", name);
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The editor without a window, started up as the program starts it, opening in the background.
struct HeadlessEditor {
    HeadlessEditor()
    {
        workspace.windowServices.setScript(&script);
        workspace.statusBar.create();
        workspace.startUpChart();
        flows.loadInBackground = true;
    }
    // Before the workspace, whose transport owns the audio output.
    bool dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;
    Workspace workspace;
    ScriptedAnswers script;
    FileFlows flows{workspace, [] {}};
};

void BM_BackgroundOpenWindowThread(benchmark::State& state)
{
    const std::string song = songWithLongMusic();
    if (song.empty()) {
        state.SkipWithError("could not write the song");
        return;
    }
    HeadlessEditor editor;
    Workspace& workspace = editor.workspace;
    FileFlows& flows = editor.flows;
    double bestStart = 1e9;
    double bestFinish = 1e9;
    double longestWait = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        flows.openPath(song);
        const double started = millisecondsSince(start);
        double finished = 0.0;
        while (flows.loading()) {
            start = std::chrono::steady_clock::now();
            flows.pollLoad();
            const double frame = millisecondsSince(start);
            if (flows.loading()) {
                longestWait = std::max(longestWait, frame);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            } else {
                finished = frame;
            }
        }
        bestStart = std::min(bestStart, started);
        bestFinish = std::min(bestFinish, finished);
        state.SetIterationTime((started + finished) / 1000.0);
    }
    // Best of the runs: on a busy machine other work only ever adds time.
    state.counters["startMs"] = bestStart;
    state.counters["finishMs"] = bestFinish;
    state.counters["longestWaitFrameMs"] = longestWait;
    state.counters["frames"] = static_cast<double>(workspace.musicPlayer.length());
}
BENCHMARK(BM_BackgroundOpenWindowThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Opens `song` again and again from an empty editor, counting how soon it shows and loads.
void measureShownAt(benchmark::State& state, const std::string& song, bool showWhileLoading)
{
    if (song.empty()) {
        state.SkipWithError("could not write the song");
        return;
    }
    HeadlessEditor editor;
    Workspace& workspace = editor.workspace;
    FileFlows& flows = editor.flows;
    flows.showWhileLoading = showWhileLoading;
    double bestShown = 1e9;
    double bestLoaded = 1e9;
    double longestShowFrame = 0.0;
    for (auto _ : state) {
        // From an empty editor each time, as at the program's start.
        workspace.musicPlayer.closeMusic();
        workspace.smFile.clear();
        workspace.songInfo.reset();
        const auto start = std::chrono::steady_clock::now();
        flows.openPath(song);
        double shown = 0.0;
        while (flows.loading()) {
            const auto frameStart = std::chrono::steady_clock::now();
            flows.pollLoad();
            if (shown == 0.0 && (flows.showingLoad() || !flows.loading())) {
                shown = millisecondsSince(start);
                longestShowFrame = std::max(longestShowFrame, millisecondsSince(frameStart));
            }
            if (flows.loading())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const double loaded = millisecondsSince(start);
        if (bestLoaded == 1e9) {
            // The first load of the run, as the first open after the program starts: its memory
            // is the process's first of that size.
            state.counters["firstShownMs"] = shown;
            state.counters["firstLoadedMs"] = loaded;
        }
        bestShown = std::min(bestShown, shown);
        bestLoaded = std::min(bestLoaded, loaded);
        state.SetIterationTime(shown / 1000.0);
    }
    state.counters["shownMs"] = bestShown;
    state.counters["loadedMs"] = bestLoaded;
    state.counters["shownShare"] = bestShown / bestLoaded;
    state.counters["showFrameMs"] = longestShowFrame;
}

void BM_BackgroundOpenShownAt(benchmark::State& state) { measureShownAt(state, songWithOggMusic(), state.range(0) != 0); }
BENCHMARK(BM_BackgroundOpenShownAt)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BackgroundOpenLongShownAt(benchmark::State& state)
{
    measureShownAt(state, songWithHalfHourMusic(static_cast<int>(state.range(0))), true);
}
BENCHMARK(BM_BackgroundOpenLongShownAt)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
