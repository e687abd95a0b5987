// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of a saved song: the header, the tempo (as read while the markers are untouched,
// otherwise from the markers), every statement kept from the file in its order, and the four
// editor charts with the notes that travel beside their notes.
#include <array>
#include <string>
#include <vector>

#include "base/Types.h"
#include "chart/NoteKind.h"
#include "songfile/SmKeep.h"
#include "songfile/SmTempo.h"


struct SongToSave {
    std::string title;
    std::string subtitle;
    std::string artist;
    std::string credit;
    std::string musicName;
    bool musicNameAsWritten = false; // the file's own text, escapes and all
    bool selectable = true;
    bool useDefaultTempo = true;
    std::string displayBpm;
    std::vector<SamplePos> markers;
    std::vector<StopSpan> stops;
    std::vector<TempoProfile> profiles; // the tempo profile of each marker's interval, or none
    std::array<std::vector<EditorArrow>, DifficultySlotCount> arrows;
    const SongKeep* keep = nullptr; // what the last read kept; null for a song made from scratch
    bool tempoAsRead = false;       // write the tempo tags as read
};

struct SavedText {
    bool ok = false;    // false when the tempo cannot be written (fewer than two markers)
    bool exact = true;  // false when something could not be kept exactly
    std::string text;
};

SavedText composeSong(const SongToSave& song);
// The part of a path after its last "/" or "\".
std::string fileNameOf(const std::string& path);
