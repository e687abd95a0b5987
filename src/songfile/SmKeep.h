// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a save keeps from the song file last read, beside what the chart and the song
// properties hold: the statements the editor does not take in, in file order, the tempo tags
// as read, and the notes of the four editor charts that are not notes in the chart.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/Types.h"
#include "chart/NoteKind.h"
#include "songfile/SmNotes.h"

struct EditorArrow {
    double beat = 0.0; // 1.0 is the first marker
    int32_t column = 0;
    NoteKind kind = NoteKind::Tap;
    double endBeat = 0.0; // holds and rolls: where the "3" goes
    bool operator==(const EditorArrow&) const = default;
};

// A hold or roll head with the tail that ends it.
struct KeptNote {
    SongNote note;
    bool hasTail = false;
    SongNote tail;
};

struct KeptSlot {
    bool inFile = false;
    std::string description;
    std::string meterText = "1";
    std::string radarText = "0,0,0,0,0";
    std::string difficultyText; // as written
    bool propertiesEdited = false; // the meter or description was set by the user
    bool deleted = false;          // the user deleted the chart: a save leaves it out
    // The chart's notes right after the read, as their count and fingerprint (a copy would cost
    // a third of what the chart itself holds): while they are unchanged (and the tempo is written
    // as read), a save writes the section as read, byte for byte.
    size_t asReadCount = 0;
    uint64_t asReadPrint = 0;
    // Notes the chart does not hold (keys and other characters, notes before the first marker
    // or after the music...), at song beats, heads with their ends.
    std::vector<KeptNote> aside;
};

// A statement travels as the file's bytes, without its ";" (SongKeep::rawOf); a "#NOTES"
// section is parsed again from them when it is needed (SongKeep::sectionOf), so that a file of
// many small sections costs little more than its bytes.
struct KeptStatement {
    uint32_t rawBegin = 0; // offsets fit: the reader refuses files larger than smlimits::MaxFileBytes
    uint32_t rawSize = 0;
    int32_t slot = -1;   // a "#NOTES" section that the editor chart of this slot replaces
    bool notes = false;  // a "#NOTES" section
};

// A tempo tag's value as read, escapes resolved. Where the file holds it byte for byte (one
// line, no comment or escape: nearly always) it is a stretch of SongKeep::fileBytes, so that a
// long list costs nothing beside the file; otherwise it is a copy of its own.
struct KeptValue {
    bool inFile = false;
    uint32_t begin = 0; // offsets fit: the reader refuses files larger than smlimits::MaxFileBytes
    uint32_t size = 0;
    std::string copy;
};

class SmText;

struct SongKeep {
    bool valid = false; // a read succeeded
    // The bytes of the file read, once: kept statements are offsets into them.
    std::string fileBytes;
    std::vector<KeptStatement> statements;
    // The editor's slots: 0..3 the first four difficulties, 4..15 the other dance-single charts
    // (Beginner, Edits...) in file order.
    std::array<KeptSlot, DifficultySlotCount> charts;
    // The song beat of the editor's beat 1.
    int64_t firstMarkerBeat = 0;
    std::string offsetValue;
    bool hasOffset = false;
    std::vector<KeptValue> bpmsValues;
    std::vector<KeptValue> stopsValues;
    std::string musicValue;        // "#MUSIC" as written, escapes unresolved
    // The first value of each header text tag ("#TITLE"...) as written, escapes unresolved: an
    // unchanged text is saved as it was written.
    std::map<std::string, std::string> headerAsWritten;
    std::string musicPath;         // the path it was resolved to
    uint64_t timingEditsAtRead = 0;

    std::string_view valueOf(const KeptValue& value) const
    {
        return value.inFile ? std::string_view(fileBytes).substr(value.begin, value.size) : std::string_view(value.copy);
    }
    // The value of a statement ending at file offset `end`: a stretch of fileBytes when the file
    // holds it there as it is.
    KeptValue keptValue(std::string_view value, size_t end) const
    {
        KeptValue kept;
        if (end >= value.size() && end <= fileBytes.size() &&
            std::string_view(fileBytes).substr(end - value.size(), value.size()) == value) {
            kept.inFile = true;
            kept.begin = static_cast<uint32_t>(end - value.size());
            kept.size = static_cast<uint32_t>(value.size());
        } else {
            kept.copy = std::string(value);
        }
        return kept;
    }
    std::string_view rawOf(const KeptStatement& statement) const
    {
        return std::string_view(fileBytes).substr(statement.rawBegin, statement.rawSize);
    }
    // A kept "#NOTES" section, read again from its bytes; its measures are views into
    // text.joined(), valid until text is joined again.
    NotesSection sectionOf(const KeptStatement& statement, SmText& text) const;
};

// The notes of a chart as a save sees them.
struct ChartObject;
std::vector<EditorArrow> editorArrowsOf(const std::vector<ChartObject>& notes);
// A 64-bit fingerprint of every field of every note, in order; the same for a chart's arrows and
// for editorArrowsOf them.
uint64_t fingerprintOf(const std::vector<EditorArrow>& notes);
uint64_t fingerprintOf(const std::vector<ChartObject>& notes);
