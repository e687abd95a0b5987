/*
 * Turns song positions into screen rows and back, around a cursor row that stands for the current
 * position. The zoom level sets how many samples a row covers, and both conversions read it
 * afresh, so a zoom command needs no further update here. Timer ticks arrive through the same
 * command handler and move the cursor row towards its home. The waveform tables are built from
 * audio that the caller keeps alive or that the view decodes and keeps itself.
 */
#include "timeline/ZoomView.h"

#include <algorithm>
#include <cmath>

#include "chart/BeatChart.h"
#include "chart/WindowServices.h"
#include "timeline/AudioDecoder.h"
#include "timeline/MusicPlayer.h"

namespace {

constexpr int ZoomIn = 40010;
constexpr int ZoomOut = 40011;
constexpr int InFull = 40188;
constexpr int OutFull = 40185;
constexpr int ShowWaveformMenuItem = 40174;
constexpr int32_t ClosestZoom = 1;
constexpr int32_t FarthestZoom = 5;

}  // namespace

ZoomView::ZoomView() { instance_ = this; }
ZoomView::~ZoomView()
{
    // A newer view may have taken over the pointer; destroying an older one must not clear it.
    if (instance_ == this)
        instance_ = nullptr;
}
ZoomView* ZoomView::instance() { return instance_; }

int ZoomView::samplesPerPixel() const
{
    // Each level covers eight times the samples of the one before; level 5 falls to the default.
    switch (zoomLevel) {
    case 1: return 1;
    case 2: return 8;
    case 3: return 64;
    case 4: return 512;
    default: return 4096;
    }
}

bool ZoomView::handleViewCommand(int code)
{
    switch (code) {
    case ZoomIn:
        zoomLevel = std::max(zoomLevel - 1, ClosestZoom);
        break;
    case ZoomOut:
        zoomLevel = std::min(zoomLevel + 1, FarthestZoom);
        break;
    case InFull:
        zoomLevel = ClosestZoom;
        break;
    case OutFull:
        zoomLevel = FarthestZoom;
        break;
    case CreepTick:
        creepTowardHome();
        break;
    default:
        break;
    }
    return true;
}

void ZoomView::creepTowardHome()
{
    const MusicPlayer* music = MusicPlayer::instance();
    // The cursor moves one row per tick, and only during playback: from row 97 to a home of 100
    // takes three ticks.
    if (!music || !music->isPlaying() || !creepingCursor_)
        return;
    if (cursorRow < cursorHomeRow)
        ++cursorRow;
    else if (cursorRow > cursorHomeRow)
        --cursorRow;
    BeatChart* chart = BeatChart::instance();
    if (ChartObject* line = chart->overlay(ObjectKind::CursorLine)) {
        line->top = cursorRow - 3;
        line->bottom = cursorRow + 3;
    }
    if (ChartObject* targets = chart->overlay(ObjectKind::TargetRow)) {
        targets->top = cursorRow - 32;
        targets->bottom = cursorRow + 32;
    }
}

bool ZoomView::setShowWaveform(bool shown)
{
    showWaveform = shown;
    WindowServices::instance()->setMenuCheck(ShowWaveformMenuItem, shown);
    if (BeatChart* chart = BeatChart::instance()) {
        chart->setKindVisible(static_cast<int32_t>(ObjectKind::CursorLine), shown);
        // The waveform area stays visible whichever way the switch is set; only the cursor line
        // follows it.
        chart->setKindVisible(static_cast<int32_t>(ObjectKind::WaveformArea), true);
    }
    return true;
}

int32_t ZoomView::rowOf(double position, SamplePos now) const
{
    // Far-off positions only need to land far off the view, without overflowing.
    constexpr double Limit = 1 << 30;
    // At zoom 4 a row is 512 samples, so with the cursor on row 100 a position 5120 samples after
    // `now` falls on row 110.
    const double row = std::trunc(cursorRow + (position - now) / samplesPerPixel());
    return static_cast<int32_t>(std::clamp(row, -Limit, Limit));
}

SamplePos ZoomView::positionOfRow(int32_t row, SamplePos now) const
{
    // The inverse at the same zoom: row 110 gives now + 5120.
    return now + (row - cursorRow) * samplesPerPixel();
}

bool ZoomView::loadWaveform(const DecodedAudio& audio)
{
    clearWaveform();
    peaks_.build(audio);
    return true;
}

bool ZoomView::loadWaveform(const std::string& path)
{
    clearWaveform();
    if (std::optional<DecodedAudio> audio = decodeAudioFile(path)) {
        // Kept in the member because the tables go on reading the audio after this returns. A file
        // that cannot be decoded leaves them empty.
        ownWaveformAudio_ = std::make_shared<const DecodedAudio>(std::move(*audio));
        peaks_.build(*ownWaveformAudio_);
    }
    return true;
}

bool ZoomView::clearWaveform()
{
    // The tables are cleared before the audio they may read is released.
    peaks_.clear();
    ownWaveformAudio_.reset();
    return true;
}
