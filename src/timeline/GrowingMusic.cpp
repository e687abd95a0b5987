// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline/GrowingMusic.h"

#include <chrono>

#include "timeline/AudioDecoder.h"

void GrowingMusic::announce(int64_t frames)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // Zero stands for "not announced", so a length of zero or less is dropped; the first one
    // stays, and none is taken once the buffer is there.
    if (announced_ != 0 || music_ || frames <= 0)
        return;
    announced_ = frames;
    changed_.notify_all();
}

void GrowingMusic::publish(std::shared_ptr<const DecodedAudio> music)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (music_ || !music)
        return;
    // Until this store the length is 0, and setReady() turns down every count above it, so no
    // frame can be ready before the buffer is published.
    frames_.store(music->frames(), std::memory_order_release);
    music_ = std::move(music);
    changed_.notify_all();
}

void GrowingMusic::setReady(int64_t frames)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // With 1000 frames and 400 ready, 300 and 1200 change nothing, while 700 is taken.
    if (frames <= ready_.load(std::memory_order_relaxed) || frames > frames_.load(std::memory_order_relaxed))
        return;
    ready_.store(frames, std::memory_order_release);
    changed_.notify_all();
}

void GrowingMusic::close()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

std::shared_ptr<const DecodedAudio> GrowingMusic::music() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return music_;
}

bool GrowingMusic::waitBeyond(int64_t frames) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || ready_.load(std::memory_order_relaxed) > frames; });
    // The count decides, not the close: closed with 500 ready, waiting beyond 400 gives true and
    // beyond 500 false.
    return ready_.load(std::memory_order_relaxed) > frames;
}

bool GrowingMusic::waitPublished() const
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || music_ != nullptr; });
    return music_ != nullptr;
}

int64_t GrowingMusic::waitAnnounced() const
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || music_ != nullptr || announced_ != 0; });
    if (music_)
        return frames_.load(std::memory_order_relaxed);
    // An announced length lapses when the decode closes without a buffer; a published buffer's
    // length outlasts the close.
    return closed_ ? 0 : announced_;
}

void GrowingMusic::holdAt(int64_t frame)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    holdAt_.store(frame);
}

void GrowingMusic::release()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // No frame reaches INT64_MAX in practice, so waitToBegin() returns before it takes the lock.
    holdAt_.store(kNoHold);
    changed_.notify_all();
}

void GrowingMusic::waitToBegin(int64_t frame, const std::atomic<bool>& cancelled) const
{
    // This look takes no lock; the loop below checks the hold again under it.
    if (frame < holdAt_.load())
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    // A cancel sets a flag no one notifies here: it is looked at now and then.
    while (frame >= holdAt_.load() && !cancelled.load())
        changed_.wait_for(lock, std::chrono::milliseconds(5));
}
