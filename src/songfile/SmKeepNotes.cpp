// After a read: which notes of the four editor charts the chart holds as arrows, and which ones
// a save must carry aside (ends with their heads).
#include <algorithm>
#include <set>

#include "base/Numbers.h"

#include "chart/BeatChart.h"
#include "songfile/SmFile.h"
#include "songfile/SmHolds.h"
#include "songfile/SmNoteKey.h"
#include "songfile/SongInfo.h"

void SmFile::keepAsideNotes(const std::vector<NotesSection>& slotSections)
{
    const BeatChart* chart = &chart_;
    for (size_t slot = 0; slot < static_cast<size_t>(DifficultySlotCount); ++slot) {
        KeptSlot& kept = keep_.charts[slot];
        std::vector<SongNote> notes;
        notesOfMeasures(slotSections[slot].measures, 4, notes);

        std::set<int64_t> inChart;
        for (const ChartObject& arrow : chart->arrows[slot])
            inChart.insert(noteKey(arrow.beat, arrow.column));
        std::set<int64_t> arrows; // song-beat keys of placed notes the chart kept
        for (const auto& [note, editorBeat] : placed_[slot])
            if (inChart.count(noteKey(editorBeat, note.column)))
                arrows.insert(noteKey(note.beat, note.column));

        // Notes the chart holds carry their ends themselves; every other note travels aside,
        // a head with its end.
        for (const KeptNote& note : joinHoldEnds(notes)) {
            const bool inChartKind = noteKindOf(note.note.kind).has_value();
            if (!inChartKind || !arrows.count(noteKey(note.note.beat, note.note.column)))
                kept.aside.push_back(note);
        }
        placed_[slot].clear();
        kept.asRead = editorArrowsOf(chart->arrows[slot]);
    }
}

std::vector<EditorArrow> editorArrowsOf(const std::vector<ChartObject>& notes)
{
    std::vector<EditorArrow> out;
    out.reserve(notes.size());
    for (const ChartObject& note : notes)
        out.push_back({note.beat, note.column, note.note, note.hasEnd() ? note.endBeat : 0.0});
    return out;
}

void SmFile::setChartProperties(DifficultySlot slot, const std::string& meterText, const std::string& description)
{
    if (slot < 0 || slot >= DifficultySlotCount)
        return;
    std::string text;
    for (size_t i = 0; i < description.size(); ++i) {
        const char c = description[i];
        if (c == ':' || c == ';' || (c == '/' && i + 1 < description.size() && description[i + 1] == '/'))
            continue;
        text += c;
    }
    KeptSlot& kept = keep_.charts[static_cast<size_t>(slot)];
    kept.meterText = std::to_string(std::max(1, readInteger(meterText)));
    kept.description = text;
    kept.propertiesEdited = true;
    ++info_.edits;
}

void SmFile::deleteChart(DifficultySlot slot)
{
    if (slot < 0 || slot >= DifficultySlotCount)
        return;
    KeptSlot& kept = keep_.charts[static_cast<size_t>(slot)];
    kept.aside.clear();
    kept.deleted = true;
    std::vector<ChartObject>().swap(chart_.arrows[static_cast<size_t>(slot)]);
    chart_.noteEdit(false);
}
