// SPDX-License-Identifier: GPL-3.0-or-later
// Autofill Beats: an even grid of markers over the whole song, or even subdivisions of the gaps
// between selected markers. Neither adds more than one marker per sample of music, so a huge
// tempo or count cannot hang the editor.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "chart/BeatChart.h"

namespace {

bool fitsSamplePos(double g)
{
    return g >= -2147483648.0 && g < 2147483648.0;
}

}  // namespace

void BeatChart::fillBeatsEvenly(double bpm, double gapMs)
{
    normalize();
    const SamplePos length = host_.musicLength();
    double g = gapMs * SamplesPerMillisecond;
    clearKind(static_cast<int32_t>(ObjectKind::Beat));

    if (fitsSamplePos(g) && static_cast<SamplePos>(g) <= length) {
        const double step = 60 / bpm * SampleRate;
        // A step below one sample would put several markers on one sample.
        const double stride = step > 0 && step < 1 ? 1.0 : step;
        // Markers before the music would be removed anyway; skip ahead to the first at 0 or later.
        if (g < 0 && stride > 0 && std::isfinite(stride))
            g += std::floor(-g / stride) * stride;
        // The count is known beforehand; reserving it keeps a dense grid from doubling its storage.
        if (stride > 0 && std::isfinite(stride))
            beats.reserve(static_cast<size_t>(std::min((length - std::max(g, 0.0)) / stride + 2, length + 2.0)));
        for (;;) {
            const SamplePos p = static_cast<SamplePos>(g);
            if (p >= 0)
                insert(AddBeatAt, p);
            // Only a forward step can reach the end; zero, negative or non-finite steps end here.
            if (!(stride > 0))
                break;
            g += stride;
            if (!fitsSamplePos(g) || static_cast<SamplePos>(g) > length)
                break;
        }
    }
    normalize();
    noteEdit(true);
}

void BeatChart::fillBetweenSelected(int32_t newBeats)
{
    normalize();
    std::vector<size_t> chosen;
    for (size_t i = 0; i < beats.size(); ++i)
        if (beats[i].selected)
            chosen.push_back(i);

    bool added = false;
    if (newBeats > 0) {
        for (size_t pair = 0; pair + 1 < chosen.size(); ++pair) {
            const int64_t a = beats[chosen[pair]].samplePos;
            const int64_t b = beats[chosen[pair + 1]].samplePos;
            // At most one marker on each sample strictly between the two.
            const int64_t count = std::min<int64_t>(newBeats, std::max<int64_t>(b - a - 1, 0));
            const int64_t step = (b - a) / (count + 1);
            for (int64_t j = 1; j <= count; ++j)
                insert(AddBeatAt, static_cast<int32_t>(a + j * step));
            added = added || count > 0;
        }
    }
    normalize();
    if (added)
        noteEdit(true);
}
