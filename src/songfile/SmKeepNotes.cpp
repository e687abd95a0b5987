// SPDX-License-Identifier: GPL-3.0-or-later
// After a read: which notes of the four editor charts the chart holds as arrows, and which ones
// a save must carry aside (ends with their heads).
#include <algorithm>
#include <bit>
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

void SmFile::keepAsideNotes(DifficultySlot slot, const std::vector<KeptNote>& notes,
                            const std::vector<PlacedNote>& placed)
{
    const std::vector<ChartObject>& slotArrows = chart_.arrows[static_cast<size_t>(slot)];
    KeptSlot& kept = keep_.charts[static_cast<size_t>(slot)];
    SortedKeys inChart;
    for (const ChartObject& arrow : slotArrows)
        inChart.add(noteKey(arrow.beat, arrow.column));
    inChart.seal();
    SortedKeys arrows; // song-beat keys of placed notes the chart kept
    for (const PlacedNote& note : placed)
        if (inChart.contains(note.editorKey))
            arrows.add(note.songKey);
    arrows.seal();

    // Notes the chart holds carry their ends themselves; every other note travels aside,
    // a head with its end.
    for (const KeptNote& note : notes) {
        const bool inChartKind = noteKindOf(note.note.kind).has_value();
        if (!inChartKind || !arrows.contains(noteKey(note.note.beat, note.note.column)))
            kept.aside.push_back(note);
    }
    const std::vector<EditorArrow> asRead = editorArrowsOf(slotArrows);
    kept.asReadCount = asRead.size();
    kept.asReadPrint = fingerprintOf(asRead);
}

std::vector<EditorArrow> editorArrowsOf(const std::vector<ChartObject>& notes)
{
    std::vector<EditorArrow> out;
    out.reserve(notes.size());
    for (const ChartObject& note : notes)
        out.push_back({note.beat, note.column, note.note, note.hasEnd() ? note.endBeat : 0.0});
    return out;
}

uint64_t fingerprintOf(const std::vector<EditorArrow>& notes)
{
    // Each field's bits mixed in a word at a time (the finaliser of SplitMix64 after each).
    uint64_t print = 0x9e3779b97f4a7c15ull ^ notes.size();
    auto mix = [&](uint64_t value) {
        print = (print ^ value) * 0xbf58476d1ce4e5b9ull;
        print ^= print >> 31;
        print *= 0x94d049bb133111ebull;
        print ^= print >> 29;
    };
    for (const EditorArrow& note : notes) {
        mix(std::bit_cast<uint64_t>(note.beat));
        mix(static_cast<uint64_t>(static_cast<uint32_t>(note.column)) << 8 | static_cast<unsigned char>(note.kind));
        mix(std::bit_cast<uint64_t>(note.endBeat));
    }
    return print;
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
