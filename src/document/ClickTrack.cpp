// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the output's click list in step with the chart.
#include "document/ClickTrack.h"

#include <cstring>
#include <memory>

#include "chart/BeatChart.h"
#include "document/AudioExport.h"
#include "timeline/Transport.h"

namespace {

// Folds the chart's timing, arrows and click choices into one number, and hands the transport a
// new click list only when that number differs from the last one. mixIn depends on the order of
// its values, so signatureOf has to visit the data in a fixed order.
uint64_t mixIn(uint64_t sum, uint64_t value) { return (sum ^ value) * 1099511628211ull; }

// Everything the clicks depend on, folded into one number.
uint64_t signatureOf(const BeatChart& chart, bool ticks, bool metronome)
{
    uint64_t sum = 14695981039346656037ull;
    sum = mixIn(sum, (ticks ? 1u : 0u) | (metronome ? 2u : 0u));
    sum = mixIn(sum, static_cast<uint64_t>(chart.currentSlot()));
    for (const auto* list : {&chart.beats, &chart.stops}) {
        // The size goes in ahead of the entries, so the border between two lists counts as well as
        // their contents.
        sum = mixIn(sum, list->size());
        for (const ChartObject& object : *list)
            sum = mixIn(sum, static_cast<uint32_t>(object.samplePos));
    }
    const auto& arrows = chart.currentArrows();
    sum = mixIn(sum, arrows.size());
    for (const ChartObject& arrow : arrows) {
        uint64_t bits = 0;
        std::memcpy(&bits, &arrow.beat, sizeof bits);
        sum = mixIn(sum, bits);
    }
    return sum;
}

} // namespace

void ClickTrack::refresh(const BeatChart& chart, Transport& transport)
{
    const uint64_t signature = signatureOf(chart, ticks, metronome);
    // handed_ makes the first call hand over a list whatever the signature is.
    if (handed_ && signature == signature_)
        return;
    signature_ = signature;
    handed_ = true;
    ExportChoices choices;
    choices.ticks = ticks;
    choices.metronome = metronome;
    choices.slot = chart.currentSlot();
    transport.setClicks(std::make_shared<const std::vector<Click>>(clicksOf(chart, choices)));
}
