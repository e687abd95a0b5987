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

void SmFile::keepAsideNotes(DifficultySlot slot, const std::vector<std::string_view>& measures,
                            const std::vector<PlacedNote>& placed, const std::vector<KeptNote>& unplaced)
{
    const std::vector<ChartObject>& slotArrows = chart_.arrows[static_cast<size_t>(slot)];
    KeptSlot& kept = keep_.charts[static_cast<size_t>(slot)];
    SortedKeys arrows; // song-beat keys of placed notes the chart kept
    // When the chart kept every note placed, and no two of them share a key, every placed note
    // is an arrow: the chart's keys need not be looked up.
    const bool keptAll =
        slotArrows.size() == placed.size() &&
        std::adjacent_find(placed.begin(), placed.end(), [](const PlacedNote& a, const PlacedNote& b) {
            return a.editorKey >= b.editorKey;
        }) == placed.end();
    if (keptAll) {
        // Then only the notes not placed are looked up, and only those of a kind the chart holds
        // (rows before the music): with none of them, as nearly always, no key is needed.
        const bool anyLookedUp = std::any_of(unplaced.begin(), unplaced.end(), [](const KeptNote& note) {
            return noteKindOf(note.note.kind).has_value();
        });
        if (anyLookedUp)
            for (const PlacedNote& note : placed)
                arrows.add(note.songKey);
    } else {
        SortedKeys inChart;
        for (const ChartObject& arrow : slotArrows)
            inChart.add(noteKey(arrow.beat, arrow.column));
        inChart.seal();
        for (const PlacedNote& note : placed)
            if (inChart.contains(note.editorKey))
                arrows.add(note.songKey);
    }
    arrows.seal();

    // Notes the chart holds carry their ends themselves; every other note travels aside,
    // a head with its end.
    auto keepAside = [&](std::span<const KeptNote> notes) {
        for (const KeptNote& note : notes) {
            const bool inChartKind = noteKindOf(note.note.kind).has_value();
            if (!inChartKind || !arrows.contains(noteKey(note.note.beat, note.note.column)))
                kept.aside.push_back(note);
        }
    };
    // When every note placed is an arrow, only the notes not placed can travel aside (in the
    // order they were read); otherwise every note is looked at again.
    if (keptAll)
        keepAside(unplaced);
    else
        forEachJoinedPiece(measures, 4, JoinedPieceNotes, keepAside);
    kept.asReadCount = slotArrows.size();
    kept.asReadPrint = fingerprintOf(slotArrows);
}

namespace {

// A note's fields are each multiplied by an odd number (which loses nothing) and joined in one
// word, which is mixed into the print: a change to any field changes the print but for a 2^-64
// chance. The three multiplies do not wait on each other, so a note costs one mix of the chain.
class Fingerprint {
public:
    explicit Fingerprint(size_t count)
        : print_(0x9e3779b97f4a7c15ull ^ count)
    {
    }
    void add(const EditorArrow& note)
    {
        const uint64_t place =
            static_cast<uint64_t>(static_cast<uint32_t>(note.column)) << 8 | static_cast<unsigned char>(note.kind);
        mix(std::bit_cast<uint64_t>(note.beat) * 0xc2b2ae3d27d4eb4full ^ place * 0x165667b19e3779f9ull ^
            std::bit_cast<uint64_t>(note.endBeat) * 0x27d4eb2f165667c5ull);
    }
    uint64_t value() const { return print_; }

private:
    void mix(uint64_t value)
    {
        print_ = (print_ ^ value) * 0x9e3779b97f4a7c15ull;
        print_ ^= print_ >> 32;
    }
    uint64_t print_;
};

EditorArrow editorArrowOf(const ChartObject& note)
{
    return {note.beat, note.column, note.note, note.hasEnd() ? note.endBeat : 0.0};
}

}  // namespace

std::vector<EditorArrow> editorArrowsOf(const std::vector<ChartObject>& notes)
{
    std::vector<EditorArrow> out;
    out.reserve(notes.size());
    for (const ChartObject& note : notes)
        out.push_back(editorArrowOf(note));
    return out;
}

uint64_t fingerprintOf(const std::vector<EditorArrow>& notes)
{
    Fingerprint print(notes.size());
    for (const EditorArrow& note : notes)
        print.add(note);
    return print.value();
}

uint64_t fingerprintOf(const std::vector<ChartObject>& notes)
{
    Fingerprint print(notes.size());
    for (const ChartObject& note : notes)
        print.add(editorArrowOf(note));
    return print.value();
}

void SmFile::setChartProperties(DifficultySlot slot, const std::string& meterText, const std::string& description)
{
    if (slot < 0 || slot >= DifficultySlotCount)
        return;
    // ":", ";" and "//" are kept: the writer escapes them.
    KeptSlot& kept = keep_.charts[static_cast<size_t>(slot)];
    kept.meterText = std::to_string(std::max(1, readInteger(meterText)));
    kept.description = description;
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
