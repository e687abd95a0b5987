// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The song as one text: what a save writes, or the eye tells apart, of the chart and the
// properties (markers, stop ends, the arrows of every slot, the fields, the timing counter).
#include <sstream>
#include <string>

#include "ShellSession.h"

inline std::string songDescription(ShellSession& s)
{
    std::ostringstream out;
    out.precision(17);
    const BeatChart& chart = s.chart();
    out << "beats";
    for (const ChartObject& b : chart.beats)
        out << ' ' << b.samplePos;
    out << "\nstops";
    for (const ChartObject& e : chart.stops)
        out << ' ' << e.samplePos << '/' << e.column;
    for (size_t slot = 0; slot < chart.arrows.size(); ++slot) {
        out << "\narrows " << slot;
        for (const ChartObject& a : chart.arrows[slot])
            out << ' ' << a.column << '@' << a.beat << '/' << a.snapColour;
    }
    const SongInfo& info = s.song();
    out << "\nsong " << info.title << '|' << info.subtitle << '|' << info.artist << '|' << info.credit << '|'
        << info.selectable << info.useDefaultTempo << '|' << info.displayBpm << "\ntiming " << chart.timingEdits;
    return out.str();
}
