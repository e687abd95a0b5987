// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The music as the editor sees it: loaded into the view, played through the transport, with the
// time format, the snap and the beat arithmetic on the markers beside the position.
#include <array>
#include <memory>
#include <string>

#include "base/Types.h"
#include "chart/BeatGrid.h"

struct DecodedAudio;
struct LoadedMusic;
class GrowingMusic;
class PeakTables;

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
};
inline constexpr std::array<SnapRow, 9> SnapTable{{
    {0, "No Snap"},
    {1, "4th Notes"},
    {2, "8th Notes"},
    {3, "12th Notes"},
    {4, "16th Notes"},
    {6, "24th Notes"},
    {8, "32nd Notes"},
    {12, "48th Notes"},
    {16, "64th Notes"},
}};
// The snap index of a division count in the table, or -1.
int32_t snapIndexOfDivisions(uint32_t divisions);

class BeatChart;
class PositionBar;
class StatusBar;
class Transport;
class WindowServices;
class ZoomView;

// The editor's side of the music: loading it into the view (waveform, title, position bar,
// layers), the transport's commands, the time format, the snap, cursor moves and the beat
// arithmetic at the position.
class MusicPlayer {
public:
    MusicPlayer(Transport& transport, BeatChart& chart, ZoomView& zoom, PositionBar& bar, StatusBar& statusBar,
                WindowServices& ui);
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Closes the old music (which empties the chart), decodes the file, builds the waveform and
    // shows the song as `displayName` in the title. A file that cannot be decoded leaves the editor
    // without music, after a message naming it; an empty path is a song without music.
    bool loadMusic(const std::string& path, const std::string& displayName);
    // The same with music decoded in the background from `path` (no music: its error is shown).
    bool loadDecodedMusic(const std::string& path, const std::string& displayName, LoadedMusic&& loaded);
    // The same with music still decoding (a load in the background that shows its song at once):
    // its full length counts, only its ready part plays, and the waveform shows where `peaks`
    // are built. Both must stay until the music is closed or finishGrowingMusic is called.
    bool showGrowingMusic(const std::string& path, const std::string& displayName,
                          std::shared_ptr<const GrowingMusic> growing, const PeakTables& peaks);
    // The music shown while it decoded is whole: the final tables replace the growing ones, and
    // the position and play state go on as they are.
    void finishGrowingMusic(PeakTables&& peaks);
    bool closeMusic();
    bool play();
    bool pause();
    bool stop();
    bool isPlaying() const;
    PlayState playState() const;
    SamplePos playStartPosition() const;
    // Music is loaded: the file was decoded (or only measured, without keepsSamples).
    bool hasMusic() const;
    // The music file ended before its header or stream said it would.
    bool endsEarly() const;
    // The decoded music, shared by playback and the waveform; null without music.
    const std::shared_ptr<const DecodedAudio>& music() const;
    // Why the last load found no music; empty after a load that decoded.
    const std::string& loadError() const;
    bool seek(uint32_t samples);
    SamplePos position() const;
    SamplePos length() const;
    bool setMuted(bool muted);
    bool isMuted() const;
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
    // Lowest and highest BPM between consecutive beat markers of the chart; 65536 and 0 with
    // fewer than two markers.
    double lowestTempo() const;
    double highestTempo() const;

    // The status bar's snap, tempo and time read-outs.
    void updateStatusTexts();

    TimeFormat timeFormat = TimeFormat::Normal;
    // The texts last sent to status bar parts 1, 2 and 3.
    std::string lastSnapKey;
    std::string lastTempoText;
    std::string lastTimeText;
    std::string lastZoomText;
    std::string musicPath;
    // Off for a read that only checks a song file (SongReadCheck): nothing draws its waveform,
    // and its tables would cost a pass over the whole music on the window's thread.
    bool buildsWaveform = true;
    // Off for a report that prints the music's length and never plays or draws it (--info): the
    // file is only measured, which for a plain WAV reads its header and not its 10 MB a minute.
    bool keepsSamples = true;

private:
    // The rest of a load once the music is decoded (or not): title, status, position bar, layers.
    bool showLoaded(bool decoded, const std::string& path, const std::string& displayName);

    Transport& transport_;
    BeatChart& chart_;
    ZoomView& zoom_;
    PositionBar& bar_;
    StatusBar& statusBar_;
    WindowServices& ui_;
    uint32_t snapDivisions_ = 0;
    int32_t snapIndex_ = 0;
};
