// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/SmLeadIn.h"

#include <cmath>

#include "base/Numbers.h"
#include "songfile/SmTimingParts.h"

// Gathers the tempos and stops before the first marker's beat as list text, then works out the
// marker's time from those same entries. A failed check gives up the whole lead-in, never part of
// it.
std::optional<TimingLeadIn> leadInOf(const SongKeep& keep)
{
    const int64_t firstBeat = keep.firstMarkerBeat;
    if (!keep.valid || firstBeat <= 0 || !keep.hasOffset)
        return std::nullopt;
    std::vector<TempoEntry> entries;
    for (const KeptValue& value : keep.bpmsValues)
        if (!parseTempoList(keep.valueOf(value), entries))
            return std::nullopt;
    std::vector<StopEntry> stops;
    for (const KeptValue& value : keep.stopsValues)
        if (!parseStopList(keep.valueOf(value), stops))
            return std::nullopt;
    if (entries.empty() || entries.front().beat != 0.0)
        return std::nullopt;
    const double beat = static_cast<double>(firstBeat);

    TimingLeadIn lead;
    lead.beat = firstBeat;
    std::vector<TempoEntry> leading;
    bool changes = false;
    for (const TempoEntry& entry : entries) {
        // Negated so that a NaN beat is passed over too; an entry on the marker's own beat is left
        // out.
        if (!(entry.beat < beat))
            continue;
        // In beat order and moving forward, so the reader sums them as written.
        if (!(entry.bpm > 0.0) || !std::isfinite(entry.bpm) || (!leading.empty() && !(entry.beat > leading.back().beat)))
            return std::nullopt;
        // The entry at beat 0 alone is no change: with the marker at beat 8, entries at 0 and 4
        // make one, entries at 0 and 8 do not.
        changes = changes || !leading.empty();
        leading.push_back(entry);
        lead.bpmsItems += (lead.bpmsItems.empty() ? "" : ",") + smtiming::generalText(entry.beat, 17) + "=" +
                          smtiming::generalText(entry.bpm, 17);
    }
    std::vector<StopEntry> stopsBefore;
    for (const StopEntry& stop : stops) {
        if (!(stop.beat < beat))
            continue;
        // Stops may come in any order, but one negative beat or length refuses the lead-in.
        if (!(stop.beat >= 0.0) || !(stop.seconds >= 0.0) || !std::isfinite(stop.seconds))
            return std::nullopt;
        changes = true;
        stopsBefore.push_back(stop);
        lead.stopsItems += (lead.stopsItems.empty() ? "" : ",") + smtiming::generalText(stop.beat, 17) + "=" +
                           smtiming::generalText(stop.seconds, 17);
    }
    if (!changes)
        return std::nullopt;
    const double offset = readDecimal(keep.offsetValue);
    if (!std::isfinite(offset))
        return std::nullopt;
    lead.offsetText = smtiming::generalText(offset, 17);
    // Where the reader puts the first marker's beat with an entry of the written tempo there.
    leading.push_back({beat, 60.0});
    // The offset is read back from its written text, so the time agrees with what is saved. The
    // entry added at the marker stays out of bpmsItems, which is already built.
    lead.firstMarkerAt = beatPosition(readDecimal(lead.offsetText), leading, stopsBefore, beat);
    if (!std::isfinite(lead.firstMarkerAt) || lead.firstMarkerAt < 0.0)
        return std::nullopt;
    return lead;
}
