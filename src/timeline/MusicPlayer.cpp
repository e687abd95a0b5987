// The transport: loading and closing the music, play, pause, stop, seek, mute and the clock.
#include "timeline/MusicPlayer.h"

#include "app/core/ShellState.h"
#include "app/core/StatusBar.h"
#include "chart/BeatChart.h"
#include "chart/WindowServices.h"
#include "render/ArrowLayer.h"
#include "render/BeatLayer.h"
#include "songfile/SmFile.h"
#include "timeline/AudioDecoder.h"
#include "timeline/AudioOutput.h"
#include "timeline/PositionBar.h"
#include "timeline/ZoomView.h"

namespace {

constexpr int MusicMenuItem = 40257;

}  // namespace

MusicPlayer::MusicPlayer()
    : output_(std::make_unique<AudioOutput>())
{
    instance_ = this;
    output_->open();
}

MusicPlayer::~MusicPlayer()
{
    output_->close();
    if (instance_ == this)
        instance_ = nullptr;
}

MusicPlayer* MusicPlayer::instance() { return instance_; }

SamplePos MusicPlayer::position() const
{
    if (!music_)
        return 0;
    if (playState != PlayState::Playing)
        return static_cast<SamplePos>(heldPosition);
    return static_cast<SamplePos>(output_->position());
}

SamplePos MusicPlayer::length() const { return music_ ? static_cast<SamplePos>(music_->frames()) : 0; }

bool MusicPlayer::play()
{
    if (!music_ || playState == PlayState::Playing)
        return false;
    output_->start(heldPosition);
    ++channel;
    playState = PlayState::Playing;
    // Where playback starts, exactly (the clock may already have moved on by a sample).
    playStartPosition = static_cast<SamplePos>(heldPosition);
    return true;
}

bool MusicPlayer::pause()
{
    if (!music_ || playState != PlayState::Playing)
        return false;
    output_->pause();
    heldPosition = static_cast<uint32_t>(output_->position());
    playState = PlayState::Paused;
    return true;
}

bool MusicPlayer::stop()
{
    if (!music_)
        return false;
    output_->stop();
    heldPosition = 0;
    playStartPosition = 0;
    playState = PlayState::Stopped;
    return true;
}

bool MusicPlayer::seek(uint32_t target)
{
    if (!music_)
        return false;
    const bool wasPlaying = playState == PlayState::Playing;
    pause();
    // Unsigned: a negative target arrives huge and is ignored like one past the end.
    if (target <= static_cast<uint32_t>(length()))
        heldPosition = target;
    if (wasPlaying)
        play();
    return true;
}

void MusicPlayer::update()
{
    if (playState == PlayState::Playing)
        heldPosition = static_cast<uint32_t>(position());
    // The output runs out by itself; the position stays at the end.
    if (heldPosition >= static_cast<uint32_t>(length()))
        playState = PlayState::Stopped;
}

bool MusicPlayer::setMuted(bool value)
{
    muted = value;
    WindowServices::instance()->setMenuCheck(MusicMenuItem, !value);
    // Applied to the output itself, so a muted song stays silent across later starts too.
    output_->setMuted(value);
    return true;
}

bool MusicPlayer::closeMusic()
{
    if (music_) {
        output_->stop();
        heldPosition = 0;
        playStartPosition = 0;
        playState = PlayState::Stopped;
        output_->setBuffer(nullptr);
        music_.reset();
    }
    musicPath.clear();
    playState = PlayState::Stopped;
    playStartPosition = 0;

    if (BeatChart* chart = BeatChart::instance()) {
        chart->clearKind(static_cast<int32_t>(ObjectKind::Beat));
        chart->clearKind(static_cast<int32_t>(ObjectKind::ArrowStop));
    }
    if (ArrowLayer* arrows = ArrowLayer::instance())
        arrows->clearAllArrows();
    ZoomView* zoom = ZoomView::instance();
    zoom->clearWaveform();

    PositionBar::instance()->setShown(false);
    zoom->setShowWaveform(false);
    BeatLayer::instance()->setShown(false);
    if (ArrowLayer* arrows = ArrowLayer::instance())
        arrows->setShown(false);
    StatusBar::instance()->setTitle(std::string());
    return true;
}

namespace {

std::string endsEarlyText(int64_t frames)
{
    const int64_t tenths = (frames * 10 + kMusicFrameRate / 2) / kMusicFrameRate;
    return "The music file ends early: only its first " + std::to_string(tenths / 10) + "." +
           std::to_string(tenths % 10) + " seconds could be read.";
}

}  // namespace

bool MusicPlayer::loadMusic(const std::string& path, const std::string& fallbackTitle, bool titleIsPath)
{
    closeMusic();
    if (playState != PlayState::Stopped)
        return false;

    musicPath = path;
    playState = PlayState::Stopped;
    playStartPosition = 0;

    // Opening the music decodes the whole file, which is the long part of a load, so the
    // status bar says so first.
    StatusBar::instance()->setText(0, "Loading...");
    loadError_.clear();
    std::optional<DecodedAudio> decoded = decodeAudioFile(path, &loadError_);
    if (decoded) {
        music_ = std::make_shared<const DecodedAudio>(std::move(*decoded));
        output_->setBuffer(music_);
        output_->stop();
        heldPosition = 0;
        playStartPosition = 0;
        playState = PlayState::Stopped;
    }

    ZoomView* zoom = ZoomView::instance();
    if (music_)
        zoom->loadWaveform(*music_);
    zoom->zoomLevel = 4;

    std::string name = fallbackTitle;
    if (titleIsPath) {
        name = path;
    } else if (std::string title = SmFile::instance()->firstValue("#TITLE"); !title.empty()) {
        name = title;
    }
    StatusBar::instance()->setTitle(name);
    // A file cut short plays what it holds; the user learns that the rest is missing.
    StatusBar::instance()->setText(0, music_ && music_->endsEarly ? endsEarlyText(music_->frames())
                                                                   : std::string(ShellState::VersionText));

    PositionBar::instance()->setRange(0, length());
    PositionBar::instance()->setShown(true);
    zoom->setShowWaveform(true);
    BeatLayer::instance()->setShown(true);
    ArrowLayer::instance()->setShown(true);

    muted = false;
    WindowServices::instance()->setMenuCheck(MusicMenuItem, true);
    output_->setMuted(false);

    // The editor goes on without music; the user learns why. A song that names no music file
    // at all is not an error of its own.
    if (!music_ && !path.empty())
        WindowServices::instance()->messageBox(loadError_);
    return true;
}
