#pragma once
// The song's music: decoded once, played through the sound system, with a sample-exact clock.
// Beside the position live the time format, the snap and the beat arithmetic on the markers.
#include <string>

#include "chart/Types.h"

class MusicPlayer {
public:
    MusicPlayer();
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;
    static MusicPlayer* instance();

    // Transport.
    bool loadMusic(const std::string& path, const std::string& fallbackTitle, bool titleIsPath);
    bool closeMusic();
    bool play();
    bool pause();
    bool stop();
    bool isPlaying() const { return playState == PlayState::Playing; }
    bool seek(uint32_t samples);
    SamplePos position() const;
    SamplePos length() const;
    bool setMuted(bool muted);
    bool isMuted() const { return muted; }
    void update();

    // Time format, snap and beat arithmetic.
    bool setTimeFormat(TimeFormat format);
    bool setSnap(int32_t value, bool byIndex);
    uint32_t snapDivisions() const { return snapDivisions_; }
    int32_t snapIndex() const { return snapIndex_; }
    double currentBeat() const;
    double currentTempo() const;
    bool seekToBeat(double beat);
    int32_t beatToSample(double beat) const;
    double nearestSnapBeat(SamplePos position, uint32_t divisions) const;

    // The status bar's snap, tempo and time read-outs.
    void updateStatusTexts();

    TimeFormat timeFormat = TimeFormat::Normal;
    std::string musicPath;
    PlayState playState = PlayState::Stopped;
    SamplePos playStartPosition = 0;

private:
    static inline MusicPlayer* instance_ = nullptr;
    uint32_t snapDivisions_ = 0;
    int32_t snapIndex_ = 0;
    bool muted = false;
    uint32_t heldPosition = 0;
};
