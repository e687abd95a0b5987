// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A music file decoded, and its waveform tables built, on a thread of its own while the editor
// goes on as it is: the load in the background. It starts when built, reports how far it is,
// and stops soon when cancelled or destroyed. Nothing of the editor is touched until the owner
// takes the result.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "timeline/AudioDecoder.h"
#include "timeline/PeakTables.h"

// Music decoded off the window's thread, ready to become the editor's: the buffer and the
// waveform tables built from it, or why there is none.
struct LoadedMusic {
    std::shared_ptr<const DecodedAudio> music;
    PeakTables peaks;
    std::string error;
};

class MusicLoadJob {
public:
    MusicLoadJob(std::string path, int decodeThreads);
    ~MusicLoadJob();
    MusicLoadJob(const MusicLoadJob&) = delete;
    MusicLoadJob& operator=(const MusicLoadJob&) = delete;

    const std::string& path() const { return path_; }
    // 0..1 of the decode, from any thread.
    double progress() const { return progress_.fraction(); }
    bool finished() const { return finished_.load(); }
    // Asks the thread to stop and waits for it; the result is then a failure.
    void cancel();
    // Only once finished, and once: the music, or why there is none.
    LoadedMusic take();

private:
    std::string path_;
    DecodeProgress progress_;
    std::atomic<bool> finished_{false};
    LoadedMusic result_;
    std::thread thread_;
};
