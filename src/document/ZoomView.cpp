// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/ZoomView.h"

#include <algorithm>
#include <cmath>

#include "chart/BeatChart.h"
#include "timeline/AudioDecoder.h"

namespace {

constexpr int32_t ClosestZoom = 1;
constexpr int32_t FarthestZoom = 5;

}  // namespace

ZoomView::ZoomView(BeatChart& chart)
    : chart_(chart)
{
}

int ZoomView::samplesPerPixel() const
{
    switch (zoomLevel) {
    case 1: return 1;
    case 2: return 8;
    case 3: return 64;
    case 4: return 512;
    default: return 4096;
    }
}

bool ZoomView::zoom(ZoomStep step)
{
    switch (step) {
    case ZoomStep::In:
        zoomLevel = std::max(zoomLevel - 1, ClosestZoom);
        break;
    case ZoomStep::Out:
        zoomLevel = std::min(zoomLevel + 1, FarthestZoom);
        break;
    case ZoomStep::InFull:
        zoomLevel = ClosestZoom;
        break;
    case ZoomStep::OutFull:
        zoomLevel = FarthestZoom;
        break;
    }
    return true;
}

void ZoomView::creepTick(bool playing)
{
    if (!playing || !creepingCursor_)
        return;
    if (cursorRow < cursorHomeRow)
        ++cursorRow;
    else if (cursorRow > cursorHomeRow)
        --cursorRow;
    BeatChart* chart = &chart_;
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
    chart_.setKindVisible(static_cast<int32_t>(ObjectKind::CursorLine), shown);
    chart_.setKindVisible(static_cast<int32_t>(ObjectKind::WaveformArea), true);
    return true;
}

int32_t ZoomView::rowOf(double position, SamplePos now) const
{
    // Far-off positions only need to land far off the view, without overflowing.
    constexpr double Limit = 1 << 30;
    const double row = std::trunc(cursorRow + (position - now) / samplesPerPixel());
    return static_cast<int32_t>(std::clamp(row, -Limit, Limit));
}

SamplePos ZoomView::positionOfRow(int32_t row, SamplePos now) const
{
    return now + (row - cursorRow) * samplesPerPixel();
}

bool ZoomView::loadWaveform(const DecodedAudio& audio, int threads)
{
    clearWaveform();
    peaks_.build(audio, threads);
    return true;
}

bool ZoomView::loadWaveform(const std::string& path)
{
    clearWaveform();
    if (std::optional<DecodedAudio> audio = decodeAudioFile(path)) {
        ownWaveformAudio_ = std::make_shared<const DecodedAudio>(std::move(*audio));
        peaks_.build(*ownWaveformAudio_);
    }
    return true;
}

bool ZoomView::clearWaveform()
{
    peaks_.clear();
    ownWaveformAudio_.reset();
    return true;
}
