// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Music shown and played while it decodes. A decode in stretches sizes its buffer to its final
// length before its threads write a sample, hands the buffer over here, and then counts the
// frames from the start that are decoded and written. The buffer's length never changes once
// handed over, and a reader touches only frames below the count it read: the decode stores the
// count (release) after writing those frames, a reader loads it (acquire) before reading them.
//
// Decodes that do not run in stretches (damaged files, unknown lengths, other rates) hand over
// nothing: music() stays null.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

struct DecodedAudio;

class GrowingMusic {
public:
    // By the decode before it sizes its buffer: the buffer's length to come, so that what is
    // built beside the decode (the waveform tables) can be sized meanwhile rather than after.
    void announce(int64_t frames);
    // By the decode, at most once: the buffer at its final length, no frame of it ready yet.
    void publish(std::shared_ptr<const DecodedAudio> music);
    // By the decode: frames [0, frames) are written. The count never goes back.
    void setReady(int64_t frames);
    // By the decode: it writes no more into the buffer (decoded, declined or cancelled).
    void close();

    // The buffer, null until published.
    std::shared_ptr<const DecodedAudio> music() const;
    // Frames of the buffer (0 until published), and those from its start that may be read.
    int64_t frames() const { return frames_.load(std::memory_order_acquire); }
    int64_t readyFrames() const { return ready_.load(std::memory_order_acquire); }
    // Waits until more than `frames` frames are ready or the decode is closed; false once closed
    // with no more ready.
    bool waitBeyond(int64_t frames) const;
    // Waits until the buffer is handed over or the decode is closed; false when closed without one.
    bool waitPublished() const;
    // Waits until the length is announced, the buffer handed over or the decode closed: the
    // length, or 0 when closed without either.
    int64_t waitAnnounced() const;

    // For tests: no stretch that starts at or after `frame` is begun until release(), or until
    // the decode is cancelled; a load can so be held at a known point.
    void holdAt(int64_t frame);
    void release();
    // By the decode before it begins the stretch at `frame`: waits while a hold keeps it, or
    // until `cancelled`; returns at once without a hold.
    void waitToBegin(int64_t frame, const std::atomic<bool>& cancelled) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::shared_ptr<const DecodedAudio> music_;
    std::atomic<int64_t> frames_{0};
    int64_t announced_ = 0;
    std::atomic<int64_t> ready_{0};
    bool closed_ = false;
    static constexpr int64_t kNoHold = INT64_MAX;
    std::atomic<int64_t> holdAt_{kNoHold};
};
