// SPDX-License-Identifier: GPL-3.0-or-later
// After a read: which notes of the four editor charts the chart holds as arrows, and which ones
// a save must carry aside (ends with their heads).
#include <algorithm>
#include <vector>

#include "base/Numbers.h"

#include "chart/BeatChart.h"
#include "songfile/SmFile.h"
#include "songfile/SmHolds.h"
#include "songfile/SmNoteKey.h"
#include "songfile/SongInfo.h"

namespace {

// Note keys sorted once and then asked about in rising order (notes come in row order): each
// look-up searches only past where the previous one ended.
class SortedKeys {
public:
    void add(int64_t key) { keys_.push_back(key); }
    void seal()
    {
        if (!std::is_sorted(keys_.begin(), keys_.end()))
            std::sort(keys_.begin(), keys_.end());
        keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
        at_ = 0;
    }
    bool contains(int64_t key)
    {
        if (at_ > 0 && keys_[at_ - 1] >= key) {
            // Asked out of order (rows so fine that their keys meet): search from the start again.
            at_ = static_cast<size_t>(std::lower_bound(keys_.begin(), keys_.end(), key) - keys_.begin());
        } else {
            // The next key is almost always a few places on; a long way is searched.
            size_t steps = 0;
            while (at_ < keys_.size() && keys_[at_] < key && ++steps < 8)
                ++at_;
            if (at_ < keys_.size() && keys_[at_] < key)
                at_ = static_cast<size_t>(
                    std::lower_bound(keys_.begin() + static_cast<ptrdiff_t>(at_), keys_.end(), key) - keys_.begin());
        }
        if (at_ == keys_.size() || keys_[at_] != key)
            return false;
        ++at_;
        return true;
    }

private:
    std::vector<int64_t> keys_;
    size_t at_ = 0;
};

}  // namespace

void SmFile::keepAsideNotes(const std::vector<NotesSection>& /*slotSections: read by createArrows*/)
{
    const BeatChart* chart = &chart_;
    for (size_t slot = 0; slot < static_cast<size_t>(DifficultySlotCount); ++slot) {
        KeptSlot& kept = keep_.charts[slot];
        const std::vector<SongNote> notes = std::move(slotNotes_[slot]);
        slotNotes_[slot].clear();

        SortedKeys inChart;
        for (const ChartObject& arrow : chart->arrows[slot])
            inChart.add(noteKey(arrow.beat, arrow.column));
        inChart.seal();
        SortedKeys arrows; // song-beat keys of placed notes the chart kept
        for (const auto& [note, editorBeat] : placed_[slot])
            if (inChart.contains(noteKey(editorBeat, note.column)))
                arrows.add(noteKey(note.beat, note.column));
        arrows.seal();

        // Notes the chart holds carry their ends themselves; every other note travels aside,
        // a head with its end.
        for (const KeptNote& note : joinHoldEnds(notes)) {
            const bool inChartKind = noteKindOf(note.note.kind).has_value();
            if (!inChartKind || !arrows.contains(noteKey(note.note.beat, note.note.column)))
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
