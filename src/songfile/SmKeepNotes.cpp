// After a read: which notes of the four editor charts the chart holds as arrows, and which ones
// a save must carry aside (tails with their heads).
#include <algorithm>
#include <vector>

#include "chart/BeatChart.h"
#include "songfile/SmFile.h"
#include "songfile/SmNoteKey.h"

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
    for (size_t slot = 0; slot < 4; ++slot) {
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

        // Tails end the latest open head of their column.
        std::vector<int64_t> tailOf(notes.size(), -1);
        std::vector<bool> isTail(notes.size(), false);
        int64_t openHead[4] = {-1, -1, -1, -1};
        for (size_t i = 0; i < notes.size(); ++i) {
            const SongNote& note = notes[i];
            const size_t column = static_cast<size_t>(note.column);
            if (note.kind == '2' || note.kind == '4') {
                openHead[column] = static_cast<int64_t>(i);
            } else if (note.kind == '3' && openHead[column] >= 0) {
                tailOf[static_cast<size_t>(openHead[column])] = static_cast<int64_t>(i);
                isTail[i] = true;
                openHead[column] = -1;
            }
        }
        // At most the notes the chart did not take go aside.
        kept.aside.reserve(notes.size() - std::min(notes.size(), chart->arrows[slot].size()));
        for (size_t i = 0; i < notes.size(); ++i) {
            if (isTail[i])
                continue;
            KeptNote keptNote{notes[i], tailOf[i] >= 0, {}};
            if (keptNote.hasTail)
                keptNote.tail = notes[static_cast<size_t>(tailOf[i])];
            const bool isArrow = (notes[i].kind == '1' || notes[i].kind == '2') &&
                                 arrows.contains(noteKey(notes[i].beat, notes[i].column));
            if (!isArrow)
                kept.aside.push_back(keptNote);
            else if (notes[i].kind == '2')
                kept.holdHeads.push_back(keptNote);
        }
        placed_[slot].clear();
    }
}
