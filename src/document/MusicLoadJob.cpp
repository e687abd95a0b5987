// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/MusicLoadJob.h"

#include <new>

// Decodes music and builds its peak tables on a thread started in the constructor, which alone
// writes result_ while it runs. The owner polls finished, then calls take, which joins before
// moving the result out; cancel and the destructor raise the shared cancelled flag and join as
// well.
MusicLoadJob::MusicLoadJob(std::string path, int decodeThreads)
    : path_(std::move(path))
{
    thread_ = std::thread([this, decodeThreads] {
        try {
            std::optional<DecodedAudio> decoded =
                decodeAudioFile(path_, &result_.error, DecodeOptions{decodeThreads, &progress_});
            if (decoded && !progress_.cancelled.load()) {
                result_.music = std::make_shared<const DecodedAudio>(std::move(*decoded));
                result_.peaks.build(*result_.music, decodeThreads);
            }
        } catch (const std::bad_alloc&) {
            // The tables did not fit after the music: no music, as when the music does not fit.
            result_.music.reset();
            result_.peaks.clear();
            result_.error = "Cannot decode \"" + path_ + "\": not enough memory to decode it";
        }
        // Set last, after a failure or a cancel too, so whoever sees it true finds result_
        // complete.
        finished_.store(true);
    });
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
    // A cancel can come after the decode succeeded, so music already built is dropped here.
    if (progress_.cancelled.load()) {
        result_.music.reset();
        result_.peaks.clear();
    }
    return std::move(result_);
}
