// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/MusicLoadJob.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

#include "document/Workspace.h"

MusicLoadJob::MusicLoadJob(std::string path, int decodeThreads, Opened opened, std::optional<int64_t> holdAt)
{
    if (holdAt)
        growing_->holdAt(*holdAt);
    if (opened == Opened::Music) {
        musicPath_ = std::move(path);
        thread_ = std::thread([this, decodeThreads] {
            decode(decodeThreads);
            finished_.store(true);
        });
        return;
    }
    thread_ = std::thread([this, decodeThreads, song = std::move(path)] {
        try {
            decodeSong(song, decodeThreads);
        } catch (...) {
            // Nothing may leave the job's thread: the song is then read on the window's thread alone.
            failWith("the decoder stopped on an internal error");
            result_.songCheck.reset();
        }
        finished_.store(true);
    });
}

void MusicLoadJob::decodeSong(const std::string& song, int decodeThreads)
{
    std::string named;
    try {
        named = Workspace::musicOfSong(song);
    } catch (...) {
        // A song too large (or too odd) to read here is read, and refused, on the window's thread.
        named.clear();
    }
    std::error_code error;
    if (!named.empty() && std::filesystem::is_regular_file(named, error)) {
        musicPath_ = named;
        decode(decodeThreads);
    }
    if (!progress_.cancelled.load()) {
        try {
            result_.songCheck = checkSongRead(song, musicPath_, result_.music);
        } catch (...) {
            // Left to the window's thread, which checks the song as a blocking open does.
            result_.songCheck.reset();
        }
    }
}

void MusicLoadJob::decode(int decodeThreads)
{
    try {
        // The tables' thread ends once the decode closes what it shows; it must be joined
        // whatever happens here.
        struct TablesThread {
            GrowingMusic& growing;
            std::thread thread;
            ~TablesThread()
            {
                if (thread.joinable()) {
                    growing.close();
                    thread.join();
                }
            }
        } tables{*growing_, {}};
        try {
            tables.thread = std::thread([this] { buildTablesAsWritten(); });
        } catch (const std::system_error&) {
            // No thread for it: the music is shown once decoded, as a file decoded from start to end.
        }
        const DecodeOptions options{decodeThreads, &progress_, tables.thread.joinable() ? growing_.get() : nullptr};
        std::shared_ptr<const DecodedAudio> decoded = decodeAudioShared(musicPath_, &result_.error, options);
        if (tables.thread.joinable())
            tables.thread.join();
        if (decoded && !progress_.cancelled.load()) {
            result_.music = std::move(decoded);
            // The buffer shown is the one decoded, and its tables are built to its end: they are
            // the whole build's. Otherwise (declined on the way, or no tables) built here, as ever.
            peaksGrown_ = result_.music == growing_->music() && growingPeaks_.readyFrames() == result_.music->frames();
            if (!peaksGrown_)
                result_.peaks.build(*result_.music, decodeThreads);
        }
    } catch (const std::bad_alloc&) {
        // The tables did not fit after the music: no music, as when the music does not fit.
        failWith("not enough memory to decode it");
    } catch (...) {
        // Nothing may leave the job's thread (that would end the program): the load fails.
        failWith("the decoder stopped on an internal error");
    }
}

void MusicLoadJob::buildTablesAsWritten() noexcept
{
    try {
        // The tables are sized while the decode sizes its buffer, not after it: for a long song
        // each takes a while, and the song shows only once the tables cover its first stretch.
        // Only this thread writes them; the window's thread reads them once readyFrames() is
        // above 0, whose release store follows every write below it.
        const int64_t frames = growing_->waitAnnounced();
        if (frames == 0)
            return;
        growingPeaks_.presize(frames);
        if (!growing_->waitPublished()) {
            growingPeaks_.clear();  // the decode from start to end needs the room
            return;
        }
        const std::shared_ptr<const DecodedAudio> music = growing_->music();
        growingPeaks_.prepare(*music);
        // A few seconds of music at a time, so the view sees the tables grow as the decode does
        // rather than after a pass over all that was ready at once.
        constexpr int64_t FramesPerStep = int64_t{1} << 18;
        while (growing_->waitBeyond(growingPeaks_.readyFrames()))
            growingPeaks_.extendTo(std::min(growing_->readyFrames(), growingPeaks_.readyFrames() + FramesPerStep));
    } catch (...) {
        // No memory for the tables beside the decode: they stop where they are, and the job
        // builds them whole once the music is in.
    }
}

void MusicLoadJob::failWith(const char* why) noexcept
{
    peaksGrown_ = false;
    result_.music.reset();
    result_.peaks.clear();
    try {
        result_.error = "Cannot decode \"" + musicPath_ + "\": " + why;
    } catch (...) {
        result_.error.clear();  // no memory even for the message: the load still fails, without it
    }
}

MusicLoadJob::~MusicLoadJob() { cancel(); }

void MusicLoadJob::cancel()
{
    progress_.cancelled.store(true);
    if (thread_.joinable())
        thread_.join();
}

LoadedMusic MusicLoadJob::take()
{
    if (thread_.joinable())
        thread_.join();
    if (progress_.cancelled.load()) {
        result_.music.reset();
        result_.peaks.clear();
        result_.songCheck.reset();
    } else if (peaksGrown_) {
        result_.peaks = std::move(growingPeaks_);
    }
    return std::move(result_);
}
