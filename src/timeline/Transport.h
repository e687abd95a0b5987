// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The music and its transport: the decoded buffer, play, pause, stop, seek, mute, and a
// sample-exact clock of what the listener hears. Owns the audio output, which opens on the first
// play: reading, saving and every other headless use never start SDL's audio.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Types.h"
#include "timeline/ClickMixer.h"
#include "timeline/MusicLength.h"

class AudioOutput;
class GrowingMusic;
struct DecodedAudio;

class Transport {
public:
    Transport();
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    // Decodes a file and makes it the music, stopped at 0. False when it cannot be decoded: there
    // is then no music, and loadError() says why.
    bool load(const std::string& path);
    // Finds the length (and the early end) a load of `path` would give without keeping the
    // samples, for a report that prints them and plays nothing (timeline/MusicLength.h). There is
    // music then, of that length, but nothing to play; false and loadError() as for load.
    bool measure(const std::string& path);
    // The next load of `path` takes this music instead of decoding the file again (a song read
    // once on the side to see that it can be read, then for real). Any other load drops it.
    void offerDecoded(const std::string& path, std::shared_ptr<const DecodedAudio> music);
    // Makes music decoded elsewhere (a load in the background) the music, stopped at 0, as load
    // does; null music is a failed load, and `error` says why.
    bool adopt(std::shared_ptr<const DecodedAudio> music, const std::string& error);
    // Makes music still decoding the music, stopped at 0: its full length counts, but only its
    // ready frames play, and play starts only where they are. False before it has a buffer.
    bool adoptGrowing(std::shared_ptr<const GrowingMusic> growing);
    // The growing music has decoded to its end: it is the music as any other, and the position
    // and play state go on as they are.
    void growingComplete();
    // Frames from the start that play: the length, or what is decoded of growing music.
    SamplePos readyLength() const;
    bool growing() const { return growing_ != nullptr; }
    // Stops and forgets the music.
    void close();

    bool play();
    bool pause();
    bool stop();
    // Unsigned: a negative target arrives huge and is ignored like one past the end.
    bool seek(uint32_t samples);
    // Follows the output between frames: the held position, and the stop at the end.
    void update();

    SamplePos position() const;
    SamplePos length() const;
    bool isPlaying() const { return playState == PlayState::Playing; }
    // Music is loaded or measured.
    bool hasMusic() const { return music_ != nullptr || measured_.has_value(); }
    // The file ended before its header or stream said it would (DecodedAudio::endsEarly).
    bool endsEarly() const;
    // The decoded music, shared by playback and the waveform; null without music.
    const std::shared_ptr<const DecodedAudio>& music() const { return music_; }
    // Why the last load found no music; empty after a load that decoded.
    const std::string& loadError() const { return loadError_; }
    // The threads a load decodes with (1: from start to end on the calling thread).
    void setDecodeThreads(int threads) { decodeThreads_ = threads < 1 ? 1 : threads; }
    int decodeThreads() const { return decodeThreads_; }

    // The assist ticks and metronome clicks the output mixes in at their samples.
    void setClicks(std::shared_ptr<const std::vector<Click>> clicks);

    // The playback rate (0.25 to 1.5, the pitch kept), kept across songs. The position, the
    // clicks and every mark stay in song samples whatever the rate.
    void setRate(double rate);
    double rate() const;

    // Applied to the output itself, so a muted song stays silent across later starts too.
    void setMuted(bool muted);
    bool isMuted() const { return muted_; }
    // True once a play has opened the audio output (a device, or the silent clock without one).
    bool outputOpened() const;

    PlayState playState = PlayState::Stopped;
    SamplePos playStartPosition = 0;

private:
    // The position while stopped or paused.
    uint32_t heldPosition_ = 0;
    bool muted_ = false;
    std::shared_ptr<const DecodedAudio> music_;
    std::shared_ptr<const GrowingMusic> growing_;
    // The length of music measured instead of decoded; never beside music_.
    std::optional<MusicLength> measured_;
    std::shared_ptr<const DecodedAudio> offered_;
    std::string offeredPath_;
    std::unique_ptr<AudioOutput> output_;
    std::string loadError_;
    int decodeThreads_;
};
