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

const NoteCounts& ChartReadoutLayer::counts() const
{
    const std::vector<ChartObject>& arrows = chart_.currentArrows();
    // The list's place and length as well, in case an arrow list was swapped in without an edit.
    const CountsKey key{chart_.arrowChanges, arrows.data(), arrows.size()};
    if (!counted_ || key != countsKey_) {
        counts_ = countNotes(arrows);
        countsKey_ = key;
        counted_ = true;
    }
    return counts_;
}

std::vector<std::string> ChartReadoutLayer::lines() const
{
    const DifficultySlot slot = chart_.currentSlot();
    const KeptSlot& kept = songFile_.kept().charts[static_cast<size_t>(slot)];
    // Past the four difficulties only the song's own charts have a name.
    std::string title = slot < 4 ? SlotNames[slot] : (kept.inFile ? kept.difficultyText : "No chart");
    if (slot < 4 || kept.inFile) {
        // A chart not in the file is saved with meter 1, as it is shown.
        title += " " + (kept.inFile || kept.propertiesEdited ? kept.meterText : std::string("1"));
        if (!kept.description.empty())
            title += ": " + kept.description;
    }
    const NoteCounts& noted = counts();
    return {title, "Taps " + std::to_string(noted.taps) + "  Jumps " + std::to_string(noted.jumps),
            "Holds " + std::to_string(noted.holds) + "  Rolls " + std::to_string(noted.rolls),
            "Mines " + std::to_string(noted.mines)};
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
