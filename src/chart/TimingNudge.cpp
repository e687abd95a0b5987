// SPDX-License-Identifier: GPL-3.0-or-later
// Nudging the whole song's timing: the markers and stops move together, by whole samples, with
// the fraction of a sample kept for the next press.
#include <cmath>

#include "chart/BeatChart.h"

bool BeatChart::nudgeTiming(double ms)
{
    normalize();
    if (beats.empty() || !std::isfinite(ms))
        return false;
    const double exact = ms * SamplesPerMillisecond + nudgeResidue_;
    const double whole = std::round(exact);
    const SamplePos length = host_.musicLength();
    const double first = static_cast<double>(beats.front().samplePos) + whole;
    const double last = static_cast<double>(beats.back().samplePos) + whole;
    if (first < 0 || last > length) {
        host_.report(first < 0 ? "The beat markers cannot move before the start of the music."
                               : "The beat markers cannot move past the end of the music.",
                     "Nudge");
        return false;
    }
    nudgeResidue_ = exact - whole;
    if (whole == 0)
        return true;
    const auto delta = static_cast<SamplePos>(whole);
    for (ChartObject& beat : beats)
        beat.samplePos += delta;
    for (ChartObject& stop : stops)
        stop.samplePos += delta;
    normalize();
    noteEdit(true);
    return true;
}
