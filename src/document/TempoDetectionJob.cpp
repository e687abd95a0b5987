// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/TempoDetectionJob.h"

#include "timeline/AudioDecoder.h"

TempoDetectionJob::TempoDetectionJob(std::shared_ptr<const DecodedAudio> music)
    : music_(std::move(music))
{
    thread_ = std::thread([this] {
        if (music_) {
            try {
                result_ = detectTempo(*music_, [this](double fraction) {
                    progress_.store(fraction);
                    return !cancelled_.load();
                });
            } catch (...) {
                // No memory for the analysis (or a fault in it): nothing found, and the editor
                // goes on, where an exception leaving the thread would end it.
                result_ = TempoDetection{};
            }
        }
        if (cancelled_.load())
            result_.outcome = TempoDetection::Outcome::Cancelled;
        progress_.store(1.0);
        finished_.store(true);
    });
}

TempoDetectionJob::~TempoDetectionJob()
{
    cancel();
    wait();
}

void TempoDetectionJob::wait()
{
    if (thread_.joinable())
        thread_.join();
}
