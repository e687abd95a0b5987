// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/ChartReadoutLayer.h"

#include "chart/BeatChart.h"
#include "chart/NoteCounts.h"
#include "document/ViewLayout.h"
#include "render/Renderer.h"
#include "songfile/SmFile.h"

namespace {

// Indexed by slot number, so the order must follow slots 0 to 3; lines() tests slot < 4 before
// reading it.
const char* const SlotNames[4] = {"Easy", "Medium", "Hard", "Challenge"};
constexpr int LineHeight = 24;

}  // namespace

ChartReadoutLayer::ChartReadoutLayer(Renderer& renderer, const BeatChart& chart, const SmFile& songFile,
                                     const ViewLayout& layout)
    : renderer_(renderer)
    , chart_(chart)
    , songFile_(songFile)
    , layout_(layout)
{
}

// Built afresh on each call from the current slot and arrows, so an edit shows at the next draw
// with nothing to invalidate.
std::vector<std::string> ChartReadoutLayer::lines() const
{
    const DifficultySlot slot = chart_.currentSlot();
    // The slot is the index as it stands, so charts needs an entry for slots past the four named
    // ones too.
    const KeptSlot& kept = songFile_.kept().charts[static_cast<size_t>(slot)];
    // Past the four difficulties only the song's own charts have a name.
    std::string title = slot < 4 ? SlotNames[slot] : (kept.inFile ? kept.difficultyText : "No chart");
    // Slot 2, neither in the file nor edited, starts as "Hard 1"; slot 5 outside the file stays
    // "No chart", with no meter or description.
    if (slot < 4 || kept.inFile) {
        // A chart not in the file is saved with meter 1, as it is shown.
        title += " " + (kept.inFile || kept.propertiesEdited ? kept.meterText : std::string("1"));
        if (!kept.description.empty())
            title += ": " + kept.description;
    }
    const NoteCounts counts = countNotes(chart_.currentArrows());
    return {title, "Taps " + std::to_string(counts.taps) + "  Jumps " + std::to_string(counts.jumps),
            "Holds " + std::to_string(counts.holds) + "  Rolls " + std::to_string(counts.rolls),
            "Mines " + std::to_string(counts.mines)};
}

bool ChartReadoutLayer::draw()
{
    if (!chart_.layerShown(ObjectKind::Arrow))
        return true;
    const StageRect area = layout_.chartReadout();
    int top = area.top;
    // Four lines of 24 cover 96 rows from area.top. ChartGuideLayer keeps its marker numbers clear
    // only down to this area's bottom, so an added line needs the layout's rectangle to be tall
    // enough.
    for (const std::string& line : lines()) {
        renderer_.drawText(line, area.left, top, area.right, top + LineHeight, 255, 230, 230, 240);
        top += LineHeight;
    }
    return true;
}
