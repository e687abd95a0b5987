// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A music file decoded, and its waveform tables built, on a thread of its own while the editor
// goes on as it is: the load in the background. It starts when built, reports how far it is,
// and stops soon when cancelled or destroyed. Nothing of the editor is touched until the owner
// takes the result.
//
// For a song file the job also learns, on its thread, which music the song names, and once
// that music is decoded reads the song on the side with it (SongReadCheck): the window's thread
// is then left with the real read alone.
//
// When the music decodes in stretches, the job shows it while it fills: the buffer at its final
// length and the frames of it written (growing()), and the waveform tables built over those on a
// thread of the job's own (growingPeaks()). Once finished with that very buffer, the result takes
// those tables: they are then the whole build's.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "document/SongReadCheck.h"
#include "timeline/AudioDecoder.h"
#include "timeline/GrowingMusic.h"
#include "timeline/PeakTables.h"

// Music decoded off the window's thread, ready to become the editor's: the buffer and the
// waveform tables built from it, or why there is none.
struct LoadedMusic {
    std::shared_ptr<const DecodedAudio> music;
    PeakTables peaks;
    std::string error;
    // For a song file: the song read on the side with this music.
    std::optional<SongReadCheck> songCheck;
};

class MusicLoadJob {
public:
    enum class Opened { Music, Song };

    // `path` is the music file, or (Opened::Song) the song file whose music is loaded.
    // `holdAt` (for tests) holds the decode before the stretch that starts at or after that
    // frame, until releaseHold() or a cancel.
    MusicLoadJob(std::string path, int decodeThreads, Opened opened = Opened::Music,
                 std::optional<int64_t> holdAt = std::nullopt);
    ~MusicLoadJob();
    MusicLoadJob(const MusicLoadJob&) = delete;
    MusicLoadJob& operator=(const MusicLoadJob&) = delete;

    // The music file decoded. For a song, known only once finished, and empty when the song
    // names no music file that exists (the real read then tries it, with its message).
    const std::string& path() const { return musicPath_; }
    // 0..1 of the decode, from any thread.
    double progress() const { return progress_.fraction(); }
    bool finished() const { return finished_.load(); }
    // Asks the thread to stop and waits for it; the result is then a failure.
    void cancel();
    // Only once finished, and once: the music, or why there is none.
    LoadedMusic take();

    // The music as it decodes, from any thread; nothing is published for a file decoded from
    // start to end.
    // Shared, so that playback may go on reading it after the job has gone.
    std::shared_ptr<const GrowingMusic> growing() const { return growing_; }
    // For the window's thread while the job runs: the waveform tables over the written frames
    // (empty until the buffer is sized). take() moves them into the result when they are final.
    const PeakTables& growingPeaks() const { return growingPeaks_; }
    void releaseHold() { growing_->release(); }
    // The music file being decoded, from the window's thread once growing() has frames ready
    // (the job's thread names it before its decode hands the buffer over).
    const std::string& decodingPath() const { return musicPath_; }

private:
    void decode(int decodeThreads);
    // For a song file: the music it names, and the song read on the side with it.
    void decodeSong(const std::string& song, int decodeThreads);
    // The load failed: no music, and why.
    void failWith(const char* why) noexcept;
    // On a thread beside the decode: the tables over each stretch as it is written.
    void buildTablesAsWritten() noexcept;

    std::string musicPath_;
    DecodeProgress progress_;
    std::atomic<bool> finished_{false};
    LoadedMusic result_;
    std::shared_ptr<GrowingMusic> growing_ = std::make_shared<GrowingMusic>();
    PeakTables growingPeaks_;
    // Set on the job's thread once the growing tables are those of the music decoded.
    bool peaksGrown_ = false;
    std::thread thread_;
};
