// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr int kDeviceBufferFrames = 1024;  // about 23 ms at 44100 Hz

// Frames of music that pass in `elapsed`, without overflowing for long times.
int64_t framesIn(std::chrono::steady_clock::duration elapsed)
{
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    if (ns <= 0) {
        return 0;
    }
    constexpr int64_t kNsPerSecond = 1'000'000'000;
    return (ns / kNsPerSecond) * kMusicFrameRate + (ns % kNsPerSecond) * kMusicFrameRate / kNsPerSecond;
}

void announceSilentClock(const std::string& reason)
{
    static std::atomic<bool> announced{false};
    if (!announced.exchange(true)) {
        std::fprintf(stderr, "Varnock Studio: no audio device (%s); music plays on a silent clock.\n",
                     reason.c_str());
    }
}

}  // namespace

AudioOutput::AudioOutput() = default;

AudioOutput::~AudioOutput() { close(); }

bool AudioOutput::open(Backend backend)
{
    close();
    opened_ = true;
    if (backend == Backend::SilentClock) {
        return false;
    }
    // SIGTERM and SIGINT belong to the program, which keeps the unsaved work before it ends.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        announceSilentClock(SDL_GetError());
        return false;
    }
    sdlStarted_ = true;

    SDL_AudioSpec wanted{};
    wanted.freq = kMusicFrameRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = &AudioOutput::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware wants, so the callback always
    // deals in 44100 Hz 16-bit stereo.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        announceSilentClock(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlStarted_ = false;
        return false;
    }
    {
        // The clock's ceiling now follows what the callback hands over.
        std::lock_guard lock(mutex_);
        device_ = device;
        deviceFrames_ = obtained.samples > 0 ? obtained.samples : kDeviceBufferFrames;
        held_ = heardLocked(Clock::now());
        if (state_ == State::Playing) {
            restartClockLocked(held_, Clock::now());
        }
    }
    if (isPlaying()) {
        pauseDevice(false);
    }
    return true;
}

void AudioOutput::close()
{
    if (device_ != 0) {
        // Closing waits for a running callback to end; afterwards none can start.
        SDL_CloseAudioDevice(device_);
        std::lock_guard lock(mutex_);
        // Playback goes on, on the silent clock, from where it was.
        held_ = heardLocked(Clock::now());
        device_ = 0;
        deviceFrames_ = 0;
        if (state_ == State::Playing) {
            restartClockLocked(held_, Clock::now());
        }
    }
    if (sdlStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlStarted_ = false;
    }
    opened_ = false;
}

void AudioOutput::setBuffer(std::shared_ptr<const DecodedAudio> audio, std::shared_ptr<const GrowingMusic> growing)
{
    {
        std::lock_guard stream(streamMutex_);
        std::lock_guard lock(mutex_);
        audio_.swap(audio);
        growing_.swap(growing);
        state_ = State::Stopped;
        held_ = 0;
        cursor_ = 0;
        lastHeard_ = 0;
    }
    pauseDevice(true);
    // The old buffer, if this was its last owner, is freed here, outside the lock.
}

void AudioOutput::bufferComplete()
{
    // Released outside the locks, away from the device's callback.
    std::shared_ptr<const GrowingMusic> old;
    std::lock_guard stream(streamMutex_);
    std::lock_guard lock(mutex_);
    old.swap(growing_);
}

int64_t AudioOutput::length() const
{
    std::lock_guard lock(mutex_);
    return lengthLocked();
}

void AudioOutput::start(int64_t fromFrame)
{
    {
        std::lock_guard lock(mutex_);
        if (!audio_) {
            return;
        }
        const int64_t end = lengthLocked();
        const int64_t from = std::clamp<int64_t>(fromFrame, 0, end);
        state_ = State::Playing;
        restartClockLocked(from, Clock::now());
        if (from >= end) {
            state_ = State::Finished;
            held_ = end;
            return;
        }
    }
    pauseDevice(false);
}

void AudioOutput::pause()
{
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Playing) {
            return;
        }
        const int64_t heard = heardLocked(Clock::now());
        if (state_ != State::Playing) {
            return;  // it has just run to the end
        }
        state_ = State::Paused;
        held_ = heard;
    }
    pauseDevice(true);
}

void AudioOutput::stop()
{
    {
        std::lock_guard lock(mutex_);
        state_ = State::Stopped;
        held_ = 0;
        cursor_ = 0;
        lastHeard_ = 0;
    }
    pauseDevice(true);
}

void AudioOutput::seek(int64_t frame)
{
    std::lock_guard lock(mutex_);
    if (!audio_) {
        return;
    }
    const int64_t end = lengthLocked();
    const int64_t target = std::clamp<int64_t>(frame, 0, end);
    if (state_ == State::Playing) {
        restartClockLocked(target, Clock::now());
        if (target >= end) {
            state_ = State::Finished;
            held_ = end;
        }
        return;
    }
    if (state_ == State::Finished) {
        state_ = State::Paused;
    }
    held_ = target;
    cursor_ = target;
}

void AudioOutput::setMuted(bool muted)
{
    std::lock_guard lock(mutex_);
    muted_ = muted;
}

bool AudioOutput::isMuted() const
{
    std::lock_guard lock(mutex_);
    return muted_;
}

bool AudioOutput::isPlaying() const
{
    std::lock_guard lock(mutex_);
    heardLocked(Clock::now());
    return state_ == State::Playing;
}

bool AudioOutput::finished() const
{
    std::lock_guard lock(mutex_);
    heardLocked(Clock::now());
    return state_ == State::Finished;
}

int64_t AudioOutput::position() const
{
    std::lock_guard lock(mutex_);
    return heardLocked(Clock::now());
}

void AudioOutput::callback(void* self, uint8_t* stream, int bytes)
{
    const int frames = bytes / static_cast<int>(2 * sizeof(int16_t));
    static_cast<AudioOutput*>(self)->render(reinterpret_cast<int16_t*>(stream), frames);
    const int rest = bytes - frames * static_cast<int>(2 * sizeof(int16_t));
    if (rest > 0) {
        std::memset(stream + (bytes - rest), 0, static_cast<size_t>(rest));
    }
}

void AudioOutput::render(int16_t* out, int frames)
{
    if (frames <= 0) {
        return;
    }
    // Taken first: what the stretched path reads outside mutex_ is not swapped meanwhile.
    std::lock_guard stream(streamMutex_);
    if (stretcher_) {
        renderStretched(out, frames);
        return;
    }
    int handed = 0;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Playing && audio_) {
            const Clock::time_point now = Clock::now();
            const int64_t end = lengthLocked();
            handed = static_cast<int>(std::clamp<int64_t>(end - cursor_, 0, frames));
            // Frames not yet decoded are never read: they sound as silence.
            const int heard = muted_ ? 0 : static_cast<int>(std::clamp<int64_t>(readableLocked() - cursor_, 0, handed));
            if (heard > 0)
                std::memcpy(out, audio_->samples.data() + cursor_ * 2, static_cast<size_t>(heard) * 2 * sizeof(int16_t));
            if (heard < handed)
                std::memset(out + heard * 2, 0, static_cast<size_t>(handed - heard) * 2 * sizeof(int16_t));
            // Each click goes in at its own frame of the music, so it sounds with its note.
            if (handed > 0 && clicks_ && !clicks_->empty())
                clicks::mixInto(out, cursor_, handed, *clicks_);
            // The device holds about one buffer: what it is handed now starts to sound as the
            // previous one ends, so the listener hears the old cursor now and hears up to the new
            // cursor by the next callback.
            anchorFrame_ = cursor_;
            anchorTime_ = now;
            cursor_ += handed;
            ceiling_ = cursor_;
        }
    }
    if (handed < frames) {
        std::memset(out + handed * 2, 0, static_cast<size_t>(frames - handed) * 2 * sizeof(int16_t));
    }
}

void AudioOutput::renderStretched(int16_t* out, int frames)
{
    // The window of the stream to hand over, read under the small lock; the stretching itself is
    // done outside it, so the window's thread never waits on it for the position.
    bool restart = false;
    int64_t origin = 0;
    int64_t first = 0;
    uint64_t generation = 0;
    int64_t end = 0;
    double rate = 1.0;
    bool muted = false;
    int handed = 0;
    int64_t readable = 0;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Playing && audio_) {
            restart = std::exchange(restartPending_, false);
            origin = streamOrigin_;
            first = streamFrames_;
            generation = generation_;
            end = lengthLocked();
            readable = readableLocked();
            rate = rate_;
            muted = muted_;
            handed = static_cast<int>(std::clamp<int64_t>(streamFramesTo(end, origin, rate) - first, 0, frames));
        }
    }
    if (restart)
        stretcher_->restart(origin);
    if (handed > 0) {
        // Muted, the stream still runs, so unmuting goes on in step.
        stretcher_->render(*audio_, out, handed, readable);
        if (muted)
            std::memset(out, 0, static_cast<size_t>(handed) * 2 * sizeof(int16_t));
        // After the stretch, at the output frame where each click's song frame sounds.
        if (clicks_ && !clicks_->empty())
            clicks::mixIntoStream(out, first, handed, *clicks_, origin, rate);
    }
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Playing && generation == generation_) {
            // As at full speed, in song frames: the listener hears the start of this buffer now.
            anchorFrame_ = std::min(songFrameOf(first, origin, rate), end);
            anchorTime_ = Clock::now();
            streamFrames_ = first + handed;
            cursor_ = std::min(songFrameOf(streamFrames_, origin, rate), end);
            ceiling_ = cursor_;
        } else {
            handed = 0;  // played or moved elsewhere meanwhile: this stretch is not what is wanted
        }
    }
    if (handed < frames)
        std::memset(out + handed * 2, 0, static_cast<size_t>(frames - handed) * 2 * sizeof(int16_t));
}

void AudioOutput::setRate(double rate)
{
    rate = std::clamp(rate, MinPlaybackRate, MaxPlaybackRate);
    // Built and released away from the lock, which the device's callback takes.
    std::unique_ptr<RateStretcher> stretcher = rate != 1.0 ? std::make_unique<RateStretcher>(rate) : nullptr;
    std::lock_guard stream(streamMutex_);
    std::lock_guard lock(mutex_);
    if (rate == rate_)
        return;
    const Clock::time_point now = Clock::now();
    const int64_t heard = heardLocked(now);
    rate_ = rate;
    stretcher_.swap(stretcher);
    if (state_ == State::Playing)
        restartClockLocked(heard, now);
}

double AudioOutput::rate() const
{
    std::lock_guard lock(mutex_);
    return rate_;
}

void AudioOutput::setClicks(std::shared_ptr<const std::vector<Click>> clicks)
{
    // The click sounds are made on first use: here, on the owner's thread, rather than on the
    // device's at the first click, where the allocation could fail or keep the buffer waiting.
    clicks::longestFrames();
    // The old list is released outside the lock, away from the device's callback.
    std::shared_ptr<const std::vector<Click>> old;
    std::lock_guard stream(streamMutex_);
    std::lock_guard lock(mutex_);
    old = std::exchange(clicks_, std::move(clicks));
}

int64_t AudioOutput::lengthLocked() const { return audio_ ? audio_->frames() : 0; }

int64_t AudioOutput::readableLocked() const
{
    // Read once per callback: the frames below the count are whole.
    return growing_ ? std::min(growing_->readyFrames(), lengthLocked()) : lengthLocked();
}

int64_t AudioOutput::heardLocked(Clock::time_point now) const
{
    if (state_ != State::Playing) {
        return held_;
    }
    const int64_t end = lengthLocked();
    int64_t heard = anchorFrame_ + songFramesIn(now - anchorTime_);
    heard = std::min({heard, ceiling_, end});
    heard = std::max(heard, lastHeard_);
    lastHeard_ = heard;
    if (heard >= end) {
        state_ = State::Finished;
        held_ = end;
        return end;
    }
    return heard;
}

void AudioOutput::restartClockLocked(int64_t frame, Clock::time_point now)
{
    cursor_ = frame;
    anchorFrame_ = frame;
    anchorTime_ = now;
    lastHeard_ = frame;
    streamOrigin_ = frame;
    streamFrames_ = 0;
    // The callback restarts the stretched stream there before it hands more over.
    restartPending_ = true;
    ++generation_;
    // With a device the clock waits for the first callback to hand frames over; the silent clock
    // runs freely to the end.
    ceiling_ = device_ != 0 ? frame : lengthLocked();
}

int64_t AudioOutput::songFramesIn(Clock::duration elapsed) const
{
    const int64_t frames = framesIn(elapsed);
    return rate_ == 1.0 ? frames : static_cast<int64_t>(static_cast<double>(frames) * rate_);
}

void AudioOutput::pauseDevice(bool paused)
{
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    }
}
