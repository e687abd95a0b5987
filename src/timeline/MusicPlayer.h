#pragma once
// The song's music: decoded once, played through the sound system, with a sample-exact clock.
// Beside the position live the time format, the snap and the beat arithmetic on the markers.
#include <array>
#include <memory>
#include <string>

#include "chart/Types.h"
#include "timeline/BeatGrid.h"

class AudioOutput;
struct DecodedAudio;

// The cursor moves; the numbers are what the command table passes. Any other number moves back
// to where the last playback started.
enum class CursorMove : int32_t {
    PixelUp = 2,
    PixelDown = 3,
    PageUp = 4,
    PageDown = 5,
    SnapUp = 6,
    SnapDown = 7,
    FourBeatsUp = 8,
    FourBeatsDown = 9,
    Home = 14,
    End = 15,
    BackToPlayStart = 16,
};

// One row of the snap table, by snap index 0..8.
struct SnapRow {
    uint32_t divisions;      // grid points per beat, 0 = No Snap
    const char* statusText;  // "16th Notes"
    int commandId;           // its item in the Snap menu
};
inline constexpr std::array<SnapRow, 9> SnapTable{{
    {0, "No Snap", 40201},
    {1, "4th Notes", 40210},
    {2, "8th Notes", 40209},
    {3, "12th Notes", 40208},
    {4, "16th Notes", 40207},
    {6, "24th Notes", 40206},
    {8, "32nd Notes", 40205},
    {12, "48th Notes", 40204},
    {16, "64th Notes", 40202},
}};
// The snap index of a division count in the table, or -1.
int32_t snapIndexOfDivisions(uint32_t divisions);

// Lowest and highest BPM between consecutive beat markers of the chart; 65536 and 0 with fewer
// than two markers.
double lowestTempo();
double highestTempo();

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
    // Music is loaded: the file was decoded.
    bool hasMusic() const { return music_ != nullptr; }
    // The decoded music, shared by playback and the waveform; null without music.
    const std::shared_ptr<const DecodedAudio>& music() const { return music_; }
    // Why the last load found no music; empty after a load that decoded.
    const std::string& loadError() const { return loadError_; }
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
    // The divisions argument is ignored: the grid is always the current snap.
    double nearestSnapBeat(SamplePos position, uint32_t divisions) const;
    bool moveCursor(CursorMove move, int32_t divisions);
    std::string formatNormalTime() const;
    // The chart's markers and stops with the music length, for placing many beats at once.
    BeatGrid beatGrid() const;

    // The status bar's snap, tempo and time read-outs.
    void updateStatusTexts();

    TimeFormat timeFormat = TimeFormat::Normal;
    // The texts last sent to status bar parts 1, 2 and 3.
    std::string lastSnapKey;
    std::string lastTempoText;
    std::string lastTimeText;
    std::string musicPath;
    PlayState playState = PlayState::Stopped;
    SamplePos playStartPosition = 0;

private:
    static inline MusicPlayer* instance_ = nullptr;
    uint32_t snapDivisions_ = 0;
    int32_t snapIndex_ = 0;
    bool muted = false;
    // The position while stopped or paused.
    uint32_t heldPosition = 0;
    // Counts the starts of playback; 0 before the first.
    int32_t channel = 0;
    std::shared_ptr<const DecodedAudio> music_;
    std::unique_ptr<AudioOutput> output_;
    std::string loadError_;
};
