// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plays a decoded music buffer through SDL2's audio and keeps a sample-exact clock of what the
// listener hears. When no audio device can be had, the same clock runs silently in real time, so
// the editor behaves the same without sound.
//
// All member functions are for one owning thread (the window's). SDL's audio thread only runs the
// callback; the two share the play cursor and the transport state under one small mutex.

#include "timeline/AudioDecoder.h"
#include "timeline/ClickMixer.h"
#include "timeline/GrowingMusic.h"
#include "timeline/RateStretcher.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

class AudioOutput {
public:
    enum class Backend {
        Device,       // an SDL audio device; falls back to the silent clock when none opens
        SilentClock,  // no sound at all, the clock only
    };

    AudioOutput();
    ~AudioOutput();  // closes
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Initialises SDL's audio and opens the default device (44100 Hz, 16-bit stereo). When that
    // fails, or `backend` is SilentClock, the silent clock is used; the first fallback of the
    // process says so on stderr. Returns true when a device is playing. Reopening closes first.
    bool open(Backend backend = Backend::Device);
    // Stops playback, closes the device and shuts SDL's audio down. The buffer stays set.
    void close();
    bool isOpen() const { return opened_; }
    bool hasDevice() const { return device_ != 0; }
    // Frames the device asks for at a time (its buffer size); 0 on the silent clock.
    int deviceBufferFrames() const { return deviceFrames_; }

    // Replaces the music. Playback stops and the position becomes 0. Null means no music.
    // With `growing` (music still decoding into `audio`), only its ready frames are played:
    // the rest sounds as silence while the clock runs on.
    void setBuffer(std::shared_ptr<const DecodedAudio> audio, std::shared_ptr<const GrowingMusic> growing = nullptr);
    // The music has decoded to its end: all of it plays, and playback goes on as it is.
    void bufferComplete();
    // Frames in the buffer, 0 without one.
    int64_t length() const;

    // Starts playing at `fromFrame` (clamped to 0..length()). Without a buffer nothing happens.
    // Starting at the end plays nothing: finished() becomes true at once.
    void start(int64_t fromFrame);
    // Holds the position at what is heard now.
    void pause();
    // Ends playback; the position becomes 0.
    void stop();
    // Moves the position to `frame` exactly (clamped to 0..length()); a playing output goes on
    // playing from there.
    void seek(int64_t frame);

    // The assist ticks and metronome clicks mixed into what is handed to the device, at their
    // frames of the music; null or empty for none. Mute silences the music, not the clicks.
    void setClicks(std::shared_ptr<const std::vector<Click>> clicks);

    // The playback rate, MinPlaybackRate..MaxPlaybackRate (clamped), the pitch kept. Positions stay
    // song frames: at 0.5 the clock runs at half speed and a click still starts where its song frame
    // sounds. Changing it while playing goes on from what is heard now. At 1 the music is handed
    // over as decoded, untouched.
    void setRate(double rate);
    double rate() const;

    // Mute silences the output only: the clock runs on as if it were sounding.
    void setMuted(bool muted);
    bool isMuted() const;

    // True while playing; false once the end has been reached.
    bool isPlaying() const;
    // True once playback has run to the end of the buffer; cleared by start, seek, stop and
    // setBuffer. The position then stays at length().
    bool finished() const;

    // What the device callback does: hands the next `frames` frames of the buffer from the play
    // cursor (silence when muted, paused or past the end) and moves the clock's anchor. Public so
    // that tests can pull audio as a device would; on the silent clock only tests call it.
    void render(int16_t* out, int frames);

    // The frame the listener hears now. While playing: frames handed to the device less what it
    // still holds, advanced smoothly with the steady clock between callbacks, never running
    // backwards and never past the end. Otherwise the held position.
    int64_t position() const;

private:
    using Clock = std::chrono::steady_clock;

    enum class State { Stopped, Playing, Paused, Finished };

    static void callback(void* self, uint8_t* stream, int bytes);
    // Works out the heard position and moves to Finished at the end; the caller holds mutex_.
    int64_t heardLocked(Clock::time_point now) const;
    int64_t lengthLocked() const;
    // Frames that may be read from the buffer: its length, or what a decode has written so far.
    int64_t readableLocked() const;
    void restartClockLocked(int64_t frame, Clock::time_point now);
    // The stretched path of render(): the next frames of the stream, then its clicks. The caller
    // holds streamMutex_ (not mutex_).
    void renderStretched(int16_t* out, int frames);
    // Song frames that pass in `elapsed` at the current rate.
    int64_t songFramesIn(Clock::duration elapsed) const;
    void pauseDevice(bool paused);

    // Set up and torn down by the owning thread only.
    uint32_t device_ = 0;
    int deviceFrames_ = 0;
    bool opened_ = false;
    bool sdlStarted_ = false;

    // Held by the callback while it stretches, and by whatever swaps what the stretching reads
    // (the stretcher, the music, the clicks); always taken before mutex_.
    std::mutex streamMutex_;
    mutable std::mutex mutex_;
    // --- guarded by mutex_ (audio_, clicks_ and stretcher_ are changed under both) ---
    std::shared_ptr<const DecodedAudio> audio_;
    std::shared_ptr<const GrowingMusic> growing_;
    std::shared_ptr<const std::vector<Click>> clicks_;
    mutable State state_ = State::Stopped;
    mutable int64_t held_ = 0;  // the position while not playing
    int64_t cursor_ = 0;  // the next frame to hand to the device
    // The clock while playing: at anchorTime_ the listener hears anchorFrame_; from there it runs
    // at 44100 frames per second up to ceiling_ (the frames handed over so far, or the end).
    int64_t anchorFrame_ = 0;
    Clock::time_point anchorTime_{};
    int64_t ceiling_ = 0;
    mutable int64_t lastHeard_ = 0;  // keeps the clock from running backwards
    bool muted_ = false;
    // Away from 1: the stretcher, and its stream, which began at song frame streamOrigin_ and has
    // handed streamFrames_ output frames since.
    double rate_ = 1.0;
    std::unique_ptr<RateStretcher> stretcher_;
    int64_t streamOrigin_ = 0;
    int64_t streamFrames_ = 0;
    // Each restart of the clock counts one generation, and the stretcher is restarted at the next
    // callback; a stretch begun before a restart is dropped.
    uint64_t generation_ = 0;
    bool restartPending_ = false;
    // ---
};
