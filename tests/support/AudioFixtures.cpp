// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/AudioFixtures.h"

#include "timeline/AudioDecoder.h"

#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace audiofixtures {

// Makes the sound files and raw byte files that tests feed in, runs outside commands, and finds
// the peak of a decoded buffer. A temporary folder object owns the directory, so it must outlive
// the use of files placed in it. Sample generators return plain vectors that the sound writers
// store through one shared template. Failures come back as return values, not exceptions thrown
// here, so callers have to check them.
TempDir::TempDir()
{
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string
    // ending in them.
    std::string pattern = (std::filesystem::temp_directory_path() / "varnock-audio-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

TempDir::~TempDir()
{
    // The path stays empty when creation failed, so there is then nothing to remove. The error
    // code overload keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
}

namespace {

template <typename Sample, typename Writer>
bool writeWith(const std::string& path, int format, int rate, int channels, const std::vector<Sample>& samples,
               Writer write)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        return false;
    }
    // The writers count frames, not samples: 6 samples in 2 channels make 3 frames.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels));
    const bool ok = write(file, samples.data(), frames) == frames;
    // The close comes first in the condition so that the file is closed even after a short write.
    return sf_close(file) == 0 && ok;
}

}  // namespace

bool writeSound(const std::string& path, int format, int rate, int channels, const std::vector<int16_t>& samples)
{
    return writeWith(path, format, rate, channels, samples, sf_writef_short);
}

bool writeSound(const std::string& path, int format, int rate, int channels, const std::vector<int32_t>& samples)
{
    return writeWith(path, format, rate, channels, samples, sf_writef_int);
}

bool writeSound(const std::string& path, int format, int rate, int channels, const std::vector<float>& samples)
{
    return writeWith(path, format, rate, channels, samples, sf_writef_float);
}

std::vector<int16_t> noise(int64_t samples, uint32_t seed)
{
    std::vector<int16_t> out(static_cast<size_t>(samples));
    uint32_t state = seed;
    for (int16_t& sample : out) {
        state = state * 1664525u + 1013904223u;
        // The shifted state is 0 to 65535, so the remainder is never negative and samples run from
        // -8000 to 7999. For example, 20000 leaves 4000 and gives -4000.
        sample = static_cast<int16_t>(static_cast<int32_t>(state >> 16) % 16000 - 8000);
    }
    return out;
}

std::vector<int16_t> clickTrack(int64_t frames, int channels, int64_t at, int16_t value)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames * channels), 0);
    for (int c = 0; c < channels; ++c) {
        // Samples are interleaved: frame 3 in stereo fills indexes 6 and 7. The frame must lie
        // below the frame count.
        samples[static_cast<size_t>(at * channels + c)] = value;
    }
    return samples;
}

bool writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool commandAvailable(const std::string& name)
{
    const char* pathVar = std::getenv("PATH");
    if (pathVar == nullptr) {
        return false;
    }
    std::stringstream dirs(pathVar);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH entry stands for the current directory.
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

int runQuiet(const std::vector<std::string>& argv)
{
    if (argv.empty()) {
        return -1;
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    // The spawn call finds the end of the arguments by this null. The pointers borrow the caller's
    // strings, which outlive the call.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    // A child ended by a signal has no exit status, so it also gives -1.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

int64_t loudestFrame(const DecodedAudio& audio)
{
    int64_t best = -1;
    int bestMagnitude = -1;
    for (int64_t f = 0; f < audio.frames(); ++f) {
        const int magnitude = std::abs(static_cast<int>(audio.left(f)));
        // The strict comparison keeps the first of equal peaks: magnitudes 3, 9, 9 give frame 1.
        // Starting from -1 lets an all-silent buffer give frame 0.
        if (magnitude > bestMagnitude) {
            bestMagnitude = magnitude;
            best = f;
        }
    }
    return best;
}

}  // namespace audiofixtures
