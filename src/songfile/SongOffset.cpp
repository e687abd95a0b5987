// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/SongOffset.h"

#include <string>
#include <vector>

#include "base/Numbers.h"
#include "chart/BeatChart.h"
#include "songfile/SmKeep.h"
#include "songfile/SmTiming.h"

std::optional<double> songOffsetSeconds(const BeatChart& chart, const SongKeep& keep)
{
    if (chart.beats.empty())
        return std::nullopt;
    // An equal edit count means the timing has not been touched since the read, so the file's own
    // value holds; a file without an offset tag counts as 0.
    if (keep.valid && chart.timingEdits == keep.timingEditsAtRead)
        return keep.hasOffset ? readDecimal(keep.offsetValue) : 0.0;
    std::vector<SamplePos> markers;
    for (const ChartObject& marker : chart.beats)
        markers.push_back(marker.samplePos);
    std::vector<StopSpan> stops;
    // Stops lie as neighbouring start and end entries; a last one without a partner is left out.
    for (size_t i = 0; i + 1 < chart.stops.size(); i += 2)
        stops.push_back({chart.stops[i].samplePos, chart.stops[i + 1].samplePos});
    const WrittenTiming timing = timingFromMarkers(markers, stops);
    if (!timing.ok)
        return std::nullopt;
    // "#OFFSET:" and the number up to ";".
    const std::string& line = timing.offsetLine;
    const size_t colon = line.find(':');
    const size_t end = line.rfind(';');
    if (colon == std::string::npos || end == std::string::npos || end <= colon)
        return std::nullopt;
    // For "#OFFSET:-0.500;" the colon is at 7 and the semicolon at 14, which leaves the 6
    // characters of "-0.500".
    return readDecimal(std::string_view(line).substr(colon + 1, end - colon - 1));
}
