// SPDX-License-Identifier: GPL-3.0-or-later
// The song's dance-single charts as a list the user changes: a new chart, and a chart moved to
// another difficulty. The four difficulties Easy to Challenge have a slot each; Beginner, Edit
// and any other difficulty take the slots after them. Two charts never share one of the five
// named difficulties; Edit charts are told apart by their descriptions.
#include <algorithm>

#include "base/TextUtils.h"
#include "chart/BeatChart.h"
#include "songfile/SmFile.h"
#include "songfile/SongInfo.h"

namespace {

const char* const SlotDifficulties[4] = {"Easy", "Medium", "Hard", "Challenge"};

std::string lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The slot a difficulty has of its own, -1 for those that take the slots after the four.
int32_t ownSlotOf(const std::string& difficulty)
{
    for (int32_t slot = 0; slot < 4; ++slot)
        if (lowered(difficulty) == lowered(SlotDifficulties[slot]))
            return slot;
    return -1;
}

// What a field of the file cannot hold goes: ":" and ";", and "//" becomes "/".
std::string fieldText(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':' || c == ';' || (c == '/' && i + 1 < text.size() && text[i + 1] == '/'))
            continue;
        out += c;
    }
    return trim(out, " ");
}

}  // namespace

std::string SmFile::chartDifficulty(DifficultySlot slot) const
{
    if (slot >= 0 && slot < 4)
        return SlotDifficulties[slot];
    if (slot < 0 || slot >= DifficultySlotCount)
        return {};
    const std::string& text = keep_.charts[static_cast<size_t>(slot)].difficultyText;
    return text.empty() ? std::string("Edit") : text;
}

bool SmFile::chartInSong(DifficultySlot slot) const
{
    if (slot < 0 || slot >= DifficultySlotCount)
        return false;
    const KeptSlot& kept = keep_.charts[static_cast<size_t>(slot)];
    if (kept.deleted && chart_.arrows[static_cast<size_t>(slot)].empty())
        return false;
    return kept.inFile || kept.propertiesEdited || !chart_.arrows[static_cast<size_t>(slot)].empty() ||
           !kept.aside.empty();
}

std::string SmFile::chartTakenMessage(const std::string& difficulty, const std::string& description,
                                      DifficultySlot except) const
{
    const bool edit = lowered(difficulty) == "edit";
    // Descriptions are compared as a read gives them back: spaces around them trimmed.
    const std::string described = trim(description, " ");
    if (edit && described.empty())
        return "An Edit chart needs a description: the song's Edit charts are told apart by it.";
    for (DifficultySlot slot = 0; slot < DifficultySlotCount; ++slot) {
        if (slot == except || !chartInSong(slot) || lowered(chartDifficulty(slot)) != lowered(difficulty))
            continue;
        const std::string& other = keep_.charts[static_cast<size_t>(slot)].description;
        if (!edit)
            return "The song has a " + chartDifficulty(slot) +
                   " chart already. Delete it or give it another difficulty first.";
        if (lowered(trim(other, " ")) == lowered(described))
            return "The song has an Edit chart described \"" + other + "\" already. Give this one another description.";
    }
    if (ownSlotOf(difficulty) < 0 && except < 4 && freeExtraSlot() < 0)
        return "The song has as many charts as the editor can hold.";
    return {};
}

DifficultySlot SmFile::freeExtraSlot() const
{
    for (DifficultySlot slot = 4; slot < DifficultySlotCount; ++slot) {
        const KeptSlot& kept = keep_.charts[static_cast<size_t>(slot)];
        const bool hasStatement = std::any_of(keep_.statements.begin(), keep_.statements.end(),
                                              [&](const KeptStatement& s) { return s.slot == slot; });
        if (!kept.inFile && !hasStatement && chart_.arrows[static_cast<size_t>(slot)].empty())
            return slot;
    }
    return -1;
}

DifficultySlot SmFile::newChart(const std::string& difficulty, const std::string& meterText,
                                const std::string& description)
{
    if (!chartTakenMessage(difficulty, description, -1).empty())
        return -1;
    DifficultySlot slot = ownSlotOf(difficulty);
    if (slot < 0)
        slot = freeExtraSlot();
    if (slot < 0)
        return -1;
    KeptSlot& kept = keep_.charts[static_cast<size_t>(slot)];
    const bool hadStatement = kept.inFile;
    kept = KeptSlot{};
    // A chart of the four deleted before keeps its place in the file for the new one.
    kept.inFile = slot >= 4 || hadStatement;
    kept.difficultyText = slot < 4 ? std::string(SlotDifficulties[slot]) : fieldText(difficulty);
    kept.propertiesEdited = true;
    chart_.arrows[static_cast<size_t>(slot)].clear();
    setChartProperties(slot, meterText, description);
    return slot;
}

DifficultySlot SmFile::setChartDifficulty(DifficultySlot slot, const std::string& difficulty)
{
    if (slot < 0 || slot >= DifficultySlotCount)
        return -1;
    KeptSlot& kept = keep_.charts[static_cast<size_t>(slot)];
    if (lowered(chartDifficulty(slot)) == lowered(difficulty))
        return slot;
    if (!chartTakenMessage(difficulty, kept.description, slot).empty())
        return -1;
    DifficultySlot target = ownSlotOf(difficulty);
    if (target < 0 && slot >= 4) {
        // Between the difficulties after the four: the chart keeps its slot and its place in the file.
        kept.difficultyText = fieldText(difficulty);
        kept.propertiesEdited = true;
        ++info_.edits;
        return slot;
    }
    if (target < 0)
        target = freeExtraSlot();
    if (target < 0)
        return -1;
    // The chart moves to the target slot and keeps its place in the file; a deleted chart the
    // target held before is left out for good.
    std::erase_if(keep_.statements, [&](const KeptStatement& s) { return s.slot == target; });
    for (KeptStatement& statement : keep_.statements)
        if (statement.slot == slot)
            statement.slot = target;
    KeptSlot moved = std::move(kept);
    keep_.charts[static_cast<size_t>(slot)] = KeptSlot{};
    moved.difficultyText = target < 4 ? std::string(SlotDifficulties[target]) : fieldText(difficulty);
    moved.propertiesEdited = true;
    moved.deleted = false;
    moved.inFile = moved.inFile || target >= 4;
    keep_.charts[static_cast<size_t>(target)] = std::move(moved);
    chart_.arrows[static_cast<size_t>(target)] = std::move(chart_.arrows[static_cast<size_t>(slot)]);
    chart_.arrows[static_cast<size_t>(slot)].clear();
    if (chart_.currentSlot() == slot)
        chart_.setDifficulty(target);
    chart_.noteEdit(false);
    ++info_.edits;
    return target;
}

void SmFile::restoreKept(SongKeep keep) { keep_ = std::move(keep); }
