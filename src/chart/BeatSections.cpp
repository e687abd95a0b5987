// SPDX-License-Identifier: GPL-3.0-or-later
// A detected beat grid laid down as markers: one even run per tempo section, each ending where
// the next begins. Like the even fill, it adds at most one marker per sample of music.
#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/BeatChart.h"

void BeatChart::fillBeatSections(const std::vector<GridSection>& sections)
{
    normalize();
    const SamplePos length = host_.musicLength();
    clearKind(static_cast<int32_t>(ObjectKind::Beat));
    for (size_t i = 0; i < sections.size(); ++i) {
        const double step = 60 / sections[i].bpm * SampleRate;
        const double start = sections[i].firstBeatMs * SamplesPerMillisecond;
        if (!(step >= 1) || !std::isfinite(step) || !std::isfinite(start))
            continue;
        // The next section's first beat ends this one; its own marker comes from the next run.
        double end = static_cast<double>(length);
        if (i + 1 < sections.size() && std::isfinite(sections[i + 1].firstBeatMs))
            end = std::min(end, sections[i + 1].firstBeatMs * SamplesPerMillisecond - step / 2);
        double g = start;
        if (g < 0)
            g += std::ceil(-g / step) * step;
        for (; g <= end && g < static_cast<double>(std::numeric_limits<SamplePos>::max()); g += step)
            insert(AddBeatAt, static_cast<SamplePos>(std::lround(g)));
    }
    normalize();
    noteEdit(true);
}
