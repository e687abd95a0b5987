// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/ZoomView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/BeatChart.h"
#include "timeline/AudioDecoder.h"

namespace {

// Maps music positions to rows and back around the cursor row, at a zoom kept in two forms.
// zoomLevel names one of five presets, and fineSamples_ overrides it while it is above zero;
// samplesPerPixel() resolves the two, and the mapping reads the zoom through it. The functions in
// zoomsteps define the finer scale that zoomFine walks, with the presets lying on it. The waveform
// tables come either from the view's own peaks_ or from tables still growing elsewhere, and
// loading clears both sources first.
constexpr int32_t ClosestZoom = 1;
constexpr int32_t FarthestZoom = 5;
// Indexed by level - 1. The values must agree with the switch in samplesPerPixel() and with
// samplesAtStep() at each PresetStep, or a fine zoom landing on a preset would jump.
constexpr int64_t PresetSamples[5] = {1, 8, 64, 512, 4096};
// Past 2^24 samples per row a view of 524 rows holds some 55 hours of music.
constexpr int32_t LastStep = 69;

}  // namespace

namespace zoomsteps {

int64_t samplesAtStep(int32_t step)
{
    // Below 8 samples per row whole samples cannot keep the ratio; above, a third of an octave
    // per step, rounded.
    constexpr int64_t Closest[7] = {1, 2, 3, 4, 5, 6, 8};
    step = std::clamp(step, 0, LastStep);
    if (step < 7)
        return Closest[step];
    // Step 6 is 8 samples, or 2^(9/3), and the formula carries on from there: step 7 gives
    // 2^(10/3), rounded to 10, and step 15 gives 2^(18/3) = 64.
    return std::llround(std::exp2((9 + (step - 6)) / 3.0));
}

int32_t stepAtOrAbove(int64_t samples)
{
    // The table only rises, so the first match is the closest zoom that suffices: 9 samples give
    // step 7, which holds 10. Zero or less gives step 0, and anything beyond the table gives
    // LastStep.
    for (int32_t step = 0; step < LastStep; ++step)
        if (samplesAtStep(step) >= samples)
            return step;
    return LastStep;
}

int32_t farthestStep(int64_t frames, int32_t rows)
{
    // Rounded up so that the last partial row still fits. With 10,000,000 frames on 524 rows this
    // is 19,084 samples per row, which leads to step 40 (20,643). Without frames or rows it is 0,
    // and the farthest preset decides.
    const int64_t perRow = rows > 0 && frames > 0 ? (frames + rows - 1) / rows : 0;
    return std::max(PresetStep[FarthestZoom - 1], stepAtOrAbove(perRow));
}

}  // namespace zoomsteps

ZoomView::ZoomView(BeatChart& chart)
    : chart_(chart)
{
}

int ZoomView::samplesPerPixel() const
{
    // The cast loses nothing for a value from the step table, which ends at 2^24.
    if (fineSamples_ > 0)
        return static_cast<int>(fineSamples_);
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
    // Leaving a fine zoom picks the neighbouring preset by sample count, not from zoomLevel, which
    // may already be that neighbour. From 102 samples per row, In gives level 3 (64) and Out gives
    // level 4 (512).
    if (fineSamples_ > 0) {
        const int64_t fine = fineSamples_;
        fineSamples_ = 0;
        // The neighbouring level in the step's direction; past the farthest level, a step
        // farther stays where it is.
        if (step == ZoomStep::In) {
            zoomLevel = ClosestZoom;
            for (int32_t level = FarthestZoom; level >= ClosestZoom; --level)
                if (PresetSamples[level - 1] < fine) {
                    zoomLevel = level;
                    break;
                }
            return true;
        }
        if (step == ZoomStep::Out) {
            zoomLevel = FarthestZoom;
            for (int32_t level = ClosestZoom; level <= FarthestZoom; ++level)
                if (PresetSamples[level - 1] > fine) {
                    zoomLevel = level;
                    return true;
                }
            // No preset is farther than the fine zoom, so it is put back; dropping it would turn a
            // step out into a jump closer, to 4096.
            fineSamples_ = fine;
            return true;
        }
    }
    // Reached from a preset, or from a fine zoom with InFull or OutFull; fineSamples_ is 0 by now,
    // so the level takes effect.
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

bool ZoomView::zoomFine(int32_t steps)
{
    const int32_t now = fineStep();
    // The current step counts as reachable even when the music would not need it, so a zoom
    // already farther out is not pulled in by the limit.
    const int32_t farthest = std::max(zoomsteps::farthestStep(peaks().entryCount(1), viewRows), now);
    // The steps are clamped before the addition so that a huge request cannot overflow.
    const int32_t target = std::clamp(now + std::clamp(steps, -LastStep, LastStep), 0, farthest);
    // A target on a preset is stored as a level, so that betweenLevels() is false there.
    for (int32_t level = ClosestZoom; level <= FarthestZoom; ++level)
        if (zoomsteps::PresetStep[level - 1] == target) {
            setPreset(level);
            return true;
        }
    fineSamples_ = zoomsteps::samplesAtStep(target);
    // The nearest level stands for the fine zoom where only a level is kept.
    int32_t nearest = ClosestZoom;
    // With <= a tie goes to the farther level: step 3 lies three steps from both level 1 and level
    // 2, and becomes level 2.
    for (int32_t level = ClosestZoom; level <= FarthestZoom; ++level)
        if (std::abs(zoomsteps::PresetStep[level - 1] - target) <=
            std::abs(zoomsteps::PresetStep[nearest - 1] - target))
            nearest = level;
    zoomLevel = nearest;
    return true;
}

void ZoomView::setPreset(int32_t level)
{
    fineSamples_ = 0;
    zoomLevel = level >= ClosestZoom && level <= FarthestZoom ? level : FarthestZoom;
}

int32_t ZoomView::fineStep() const { return zoomsteps::stepAtOrAbove(samplesPerPixel()); }

std::string ZoomView::statusText() const { return "Zoom 1:" + std::to_string(samplesPerPixel()); }

void ZoomView::creepTick(bool playing)
{
    if (!playing || !creepingCursor_)
        return;
    // One row per tick, stopping exactly at the home row; the overlays below are set again even
    // when the row did not change.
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
    // At 512 samples per row and cursor row 100, a position 1300 samples after `now` gives 102.54
    // and so row 102. The clamp comes before the cast because converting a double outside the
    // integer's range is undefined.
    const double row = std::trunc(cursorRow + (position - now) / samplesPerPixel());
    return static_cast<int32_t>(std::clamp(row, -Limit, Limit));
}

SamplePos ZoomView::positionOfRow(int32_t row, SamplePos now) const
{
    // Gives the exact sample the row stands for: the cursor row gives `now` itself, and two rows
    // below it at 512 samples per row gives now + 1024.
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
        // The audio moves into the member before the tables are built, because they go on reading
        // it after this method returns.
        ownWaveformAudio_ = std::make_shared<const DecodedAudio>(std::move(*audio));
        peaks_.build(*ownWaveformAudio_);
    }
    return true;
}

bool ZoomView::clearWaveform()
{
    // The borrowed tables are only let go, not cleared, as their builder owns them. The view's own
    // tables are cleared before the audio they read is released.
    growingPeaks_ = nullptr;
    peaks_.clear();
    ownWaveformAudio_.reset();
    return true;
}
