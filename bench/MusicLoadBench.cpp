// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a five-minute song as the editor does (decode once, resample where needed, build the
// waveform tables, hand the buffer to playback), beside a plain decode of the same file by the
// same library into a buffer and nothing else, the two taking turns. The "ratio" counter of a load
// is its best time over the plain decode's best (target: at most 1.1; "ratioOfTotals" beside it);
// "bytesPerFrame" is the growth of resident memory for the loaded music, decoded buffer and all
// tables (target: at most 7).
//
//   varnock_bench --benchmark_filter=MusicLoad
#include <benchmark/benchmark.h>

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "document/Workspace.h"

namespace {

constexpr int SongSeconds = 300;

// A stereo song of tones and noise written by libsndfile in the given format, kept between runs.
std::string songFile(const char* name, int format, int rate = 44100)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) > 100000)
        return path;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return {};
    std::vector<float> block(static_cast<size_t>(rate) * 2);
    uint32_t noise = 1;
    for (int64_t start = 0; start < int64_t{SongSeconds} * rate; start += rate) {
        for (int64_t i = 0; i < rate; ++i) {
            const double t = static_cast<double>(start + i) / rate;
            noise = noise * 1664525u + 1013904223u;
            const double hiss = static_cast<double>(static_cast<int32_t>(noise)) / 2147483648.0 * 0.05;
            block[static_cast<size_t>(i) * 2] = static_cast<float>(0.4 * std::sin(t * 2 * M_PI * 220) + hiss);
            block[static_cast<size_t>(i) * 2 + 1] = static_cast<float>(0.4 * std::sin(t * 2 * M_PI * 330) - hiss);
        }
        sf_writef_float(file, block.data(), rate);
    }
    sf_close(file);
    return path;
}

const std::string& oggSong()
{
    static const std::string path = songFile("varnock-load-bench.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    return path;
}

const std::string& ogg48Song()
{
    static const std::string path = songFile("varnock-load-bench-48k.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000);
    return path;
}

const std::string& mp3Song()
{
    static const std::string path = songFile("varnock-load-bench.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    return path;
}

// MPEG-2 (22.05 kHz): a bit reservoir over several frames, resampled to 44.1 kHz.
const std::string& mp3At22kSong()
{
    static const std::string path = songFile("varnock-load-bench-22k.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 22050);
    return path;
}

// Plain decodes: the library into a growing 16-bit buffer, nothing else.
size_t plainSndfileDecode(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return 0;
    std::vector<int16_t> samples;
    std::vector<int16_t> chunk(8192 * 2);
    sf_count_t got = 0;
    while ((got = sf_readf_short(file, chunk.data(), 8192)) > 0)
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * 2);
    sf_close(file);
    return samples.size();
}

size_t plainMpg123Decode(const std::string& path)
{
    mpg123_init();
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    std::vector<int16_t> samples;
    if (mpg123_open(handle, path.c_str()) == MPG123_OK) {
        std::vector<unsigned char> chunk(65536);
        size_t done = 0;
        int result = MPG123_OK;
        while ((result = mpg123_read(handle, chunk.data(), chunk.size(), &done)) == MPG123_OK ||
               result == MPG123_NEW_FORMAT) {
            const auto* pcm = reinterpret_cast<const int16_t*>(chunk.data());
            samples.insert(samples.end(), pcm, pcm + done / 2);
        }
        if (done > 0) {
            const auto* pcm = reinterpret_cast<const int16_t*>(chunk.data());
            samples.insert(samples.end(), pcm, pcm + done / 2);
        }
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    return samples.size();
}

long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

struct Editor {
    Editor()
    {
        // No sound is needed to measure a load.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        workspace = std::make_unique<Workspace>();
        workspace->startUpChart();
    }
    std::unique_ptr<Workspace> workspace;
};

void loadAndCompare(benchmark::State& state, const std::string& path, size_t (*plainDecode)(const std::string&))
{
    if (path.empty()) {
        state.SkipWithError("could not write the song");
        return;
    }
    Editor editor;
    MusicPlayer& music = editor.workspace->musicPlayer;
    double loadSeconds = 0.0;
    double plainSeconds = 0.0;
    double bestLoad = 1e9;
    double bestPlain = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        music.loadMusic(path, path);
        const auto loaded = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plainDecode(path));
        const auto plain = std::chrono::steady_clock::now();
        const double load = std::chrono::duration<double>(loaded - start).count();
        const double decode = std::chrono::duration<double>(plain - loaded).count();
        loadSeconds += load;
        plainSeconds += decode;
        bestLoad = std::min(bestLoad, load);
        bestPlain = std::min(bestPlain, decode);
        state.SetIterationTime(load);
    }
    // Best against best: on a busy machine other work only ever adds time. The ratio of the
    // totals is kept beside it.
    state.counters["ratio"] = bestLoad / bestPlain;
    state.counters["ratioOfTotals"] = plainSeconds > 0 ? loadSeconds / plainSeconds : 0.0;
    state.counters["frames"] = static_cast<double>(music.length());
}

void BM_MusicLoadOgg(benchmark::State& state) { loadAndCompare(state, oggSong(), plainSndfileDecode); }
BENCHMARK(BM_MusicLoadOgg)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MusicLoadMp3(benchmark::State& state) { loadAndCompare(state, mp3Song(), plainMpg123Decode); }
BENCHMARK(BM_MusicLoadMp3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Resident memory taken by the loaded music: decoded buffer, peak tables, playback's share.
void BM_MusicLoadResidentMemory(benchmark::State& state)
{
    const std::string& path = oggSong();
    if (path.empty()) {
        state.SkipWithError("could not write the song");
        return;
    }
    Editor editor;
    MusicPlayer& music = editor.workspace->musicPlayer;
    double bytesPerFrame = 0.0;
    for (auto _ : state) {
        music.closeMusic();
        // Freed memory the allocator still holds would be reused without growing the resident
        // size, hiding what the load takes.
        malloc_trim(0);
        const long before = residentBytes();
        music.loadMusic(path, path);
        const long after = residentBytes();
        bytesPerFrame = static_cast<double>(after - before) / static_cast<double>(music.length());
    }
    state.counters["bytesPerFrame"] = bytesPerFrame;
}
BENCHMARK(BM_MusicLoadResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same loads with the file decoded on one thread (the decode from start to end) or on four.
// Each threads:N run takes turns with a one-thread load of the same file, so "ratioToOneThread"
// (best against best; target for four threads: at most 0.35) is measured in the same run.
double timedLoad(Workspace& workspace, const std::string& path, int threads)
{
    workspace.transport.setDecodeThreads(threads);
    const auto start = std::chrono::steady_clock::now();
    workspace.musicPlayer.loadMusic(path, path);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void loadWithThreads(benchmark::State& state, const std::string& path, int threads)
{
    if (path.empty()) {
        state.SkipWithError("could not write the song");
        return;
    }
    Editor editor;
    Workspace& workspace = *editor.workspace;
    double best = 1e9;
    double bestOneThread = 1e9;
    for (auto _ : state) {
        const double seconds = timedLoad(workspace, path, threads);
        best = std::min(best, seconds);
        state.SetIterationTime(seconds);
        state.PauseTiming();
        bestOneThread = std::min(bestOneThread, threads == 1 ? seconds : timedLoad(workspace, path, 1));
        state.ResumeTiming();
    }
    state.counters["ratioToOneThread"] = best / bestOneThread;
    state.counters["frames"] = static_cast<double>(workspace.musicPlayer.length());
}

const bool registered = [] {
    for (int threads : {1, 4}) {
        benchmark::RegisterBenchmark(("MusicLoad/ogg/threads:" + std::to_string(threads)).c_str(),
                                     [threads](benchmark::State& state) {
                                         loadWithThreads(state, oggSong(), threads);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark(("MusicLoad/mp3/threads:" + std::to_string(threads)).c_str(),
                                     [threads](benchmark::State& state) {
                                         loadWithThreads(state, mp3Song(), threads);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    // Sources at other rates (48 kHz Ogg, 22.05 kHz MP3): decoded in stretches on several
    // threads, resampled by one soxr beside them.
    for (int threads : {1, 4}) {
        benchmark::RegisterBenchmark(("MusicLoad/ogg48/threads:" + std::to_string(threads)).c_str(),
                                     [threads](benchmark::State& state) {
                                         loadWithThreads(state, ogg48Song(), threads);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark(("MusicLoad/mp3-22k/threads:" + std::to_string(threads)).c_str(),
                                     [threads](benchmark::State& state) {
                                         loadWithThreads(state, mp3At22kSong(), threads);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    return true;
}();

}  // namespace
