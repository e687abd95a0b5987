// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and closing the music into the editor, and the transport's commands.
#include "document/MusicPlayer.h"

#include "chart/BeatChart.h"
#include "document/MusicLoadJob.h"
#include "document/PositionBar.h"
#include "document/ShellState.h"
#include "document/StatusBar.h"
#include "document/WindowServices.h"
#include "document/ZoomView.h"
#include "timeline/AudioDecoder.h"
#include "timeline/Transport.h"

namespace {

std::string endsEarlyText(int64_t frames)
{
    // Adding half the rate rounds to the nearest tenth in whole numbers. For 12.96 seconds of
    // frames the sum gives 130 tenths, printed as "13.0": rounding before the split lets the carry
    // reach the seconds.
    const int64_t tenths = (frames * 10 + kMusicFrameRate / 2) / kMusicFrameRate;
    return "The music file ends early: only its first " + std::to_string(tenths / 10) + "." +
           std::to_string(tenths % 10) + " seconds could be read.";
}

}  // namespace

// The six parts are held by reference and not owned, so they must outlive the player.
MusicPlayer::MusicPlayer(Transport& transport, BeatChart& chart, ZoomView& zoom, PositionBar& bar,
                         StatusBar& statusBar, WindowServices& ui)
    : transport_(transport)
    , chart_(chart)
    , zoom_(zoom)
    , bar_(bar)
    , statusBar_(statusBar)
    , ui_(ui)
{
}

// The transport holds the play state, and these calls pass straight to it. Nothing is cached here
// that could disagree with it.
bool MusicPlayer::play() { return transport_.play(); }
bool MusicPlayer::pause() { return transport_.pause(); }
bool MusicPlayer::stop() { return transport_.stop(); }
bool MusicPlayer::seek(uint32_t samples) { return transport_.seek(samples); }
void MusicPlayer::update() { transport_.update(); }
bool MusicPlayer::isPlaying() const { return transport_.isPlaying(); }
PlayState MusicPlayer::playState() const { return transport_.playState; }
SamplePos MusicPlayer::playStartPosition() const { return transport_.playStartPosition; }
bool MusicPlayer::hasMusic() const { return transport_.hasMusic(); }
bool MusicPlayer::endsEarly() const { return transport_.endsEarly(); }
const std::shared_ptr<const DecodedAudio>& MusicPlayer::music() const { return transport_.music(); }
const std::string& MusicPlayer::loadError() const { return transport_.loadError(); }
SamplePos MusicPlayer::position() const { return transport_.position(); }
SamplePos MusicPlayer::length() const { return transport_.length(); }
bool MusicPlayer::isMuted() const { return transport_.isMuted(); }

bool MusicPlayer::setMuted(bool muted)
{
    transport_.setMuted(muted);
    return true;
}

// Empties the chart's beats, stops, arrows and tempo profiles along with the music, so a song's
// chart data must be filled in after its music is loaded, not before. Each of the load methods
// starts here.
bool MusicPlayer::closeMusic()
{
    transport_.close();
    musicPath.clear();

    chart_.clearKind(static_cast<int32_t>(ObjectKind::Beat));
    chart_.clearKind(static_cast<int32_t>(ObjectKind::ArrowStop));
    chart_.clearAllArrows();
    chart_.tempoProfiles.clear();
    // The waveform may be drawn from tables that showGrowingMusic was lent, so this must run
    // before their owner lets them go.
    zoom_.clearWaveform();

    bar_.setShown(false);
    zoom_.setShowWaveform(false);
    chart_.setLayerShown(ObjectKind::Beat, false);
    chart_.setLayerShown(ObjectKind::Arrow, false);
    statusBar_.setTitle(std::string());
    return true;
}

bool MusicPlayer::loadMusic(const std::string& path, const std::string& displayName)
{
    // The old music goes first, so a failed load leaves none behind. As this also clears
    // musicPath, `path` must not be a reference to that member.
    closeMusic();
    musicPath = path;

    // Opening the music decodes the whole file, which is the long part of a load, so the
    // status bar says so first.
    statusBar_.setText(0, "Loading...");
    // Measuring gives a length without samples, so the waveform below is built only when the
    // samples were kept.
    const bool decoded = keepsSamples ? transport_.load(path) : transport_.measure(path);
    if (decoded && keepsSamples && buildsWaveform)
        zoom_.loadWaveform(*transport_.music(), transport_.decodeThreads());
    return showLoaded(decoded, path, displayName);
}

bool MusicPlayer::loadDecodedMusic(const std::string& path, const std::string& displayName, LoadedMusic&& loaded)
{
    closeMusic();
    musicPath = path;
    const bool decoded = transport_.adopt(std::move(loaded.music), loaded.error);
    // The tables were built with the music, so they are moved in rather than computed again, and
    // left alone when there is no music.
    if (decoded && buildsWaveform)
        zoom_.adoptWaveform(std::move(loaded.peaks));
    return showLoaded(decoded, path, displayName);
}

bool MusicPlayer::showGrowingMusic(const std::string& path, const std::string& displayName,
                                   std::shared_ptr<const GrowingMusic> growing, const PeakTables& peaks)
{
    closeMusic();
    musicPath = path;
    const bool shown = transport_.adoptGrowing(std::move(growing));
    // Only a reference to the tables is handed on, as they are still being filled while the view
    // draws them.
    if (shown && buildsWaveform)
        zoom_.showGrowingWaveform(peaks);
    return showLoaded(shown, path, displayName);
}

// Goes through neither closeMusic nor showLoaded, which would empty the chart and reset the zoom
// and mute under a user already at work.
void MusicPlayer::finishGrowingMusic(PeakTables&& peaks)
{
    transport_.growingComplete();
    if (buildsWaveform)
        zoom_.adoptWaveform(std::move(peaks));
}

// Runs after a failed load too, so the editor looks the same with or without music. It returns
// true either way: a caller learns of a failure from hasMusic() or loadError().
bool MusicPlayer::showLoaded(bool decoded, const std::string& path, const std::string& displayName)
{
    zoom_.setPreset(4);

    statusBar_.setTitle(displayName);
    // A file cut short plays what it holds; the user learns that the rest is missing.
    statusBar_.setText(0, transport_.endsEarly() ? endsEarlyText(length()) : std::string(ShellState::VersionText));

    // Needs the transport to have taken the new music already, as the range comes from its length.
    bar_.setRange(0, length());
    bar_.setShown(true);
    zoom_.setShowWaveform(true);
    chart_.setLayerShown(ObjectKind::Beat, true);
    chart_.setLayerShown(ObjectKind::Arrow, true);

    // A mute set during the previous song does not carry over to this one.
    transport_.setMuted(false);

    // The editor goes on without music; the user learns why. A song that names no music file
    // at all is not an error of its own.
    if (!decoded && !path.empty())
        ui_.messageBox(transport_.loadError());
    return true;
}
