// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tempo detection on a thread of its own, so the window stays responsive: it starts when built,
// reports how far it is, and stops soon when cancelled or destroyed.
#include <atomic>
#include <memory>
#include <thread>

#include "timeline/TempoDetection.h"

struct DecodedAudio;

class TempoDetectionJob {
public:
    // Holds the music it analyses, so loading other music meanwhile does not pull it away.
    explicit TempoDetectionJob(std::shared_ptr<const DecodedAudio> music);
    ~TempoDetectionJob();
    TempoDetectionJob(const TempoDetectionJob&) = delete;
    TempoDetectionJob& operator=(const TempoDetectionJob&) = delete;

    // 0..1, from any thread.
    double progress() const { return progress_.load(); }
    bool finished() const { return finished_.load(); }
    void cancel() { cancelled_.store(true); }
    // Waits for the thread to end.
    void wait();
    // Only once finished: what was found, or NoBeat without music, or Cancelled.
    const TempoDetection& result() const { return result_; }

private:
    std::shared_ptr<const DecodedAudio> music_;
    std::atomic<double> progress_{0};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    TempoDetection result_;
    std::thread thread_;
};
