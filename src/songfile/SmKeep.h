#pragma once
// What a save keeps from the song file last read, beside what the chart and the song
// properties hold: the statements the editor does not take in, in file order, the tempo tags
// as read, and the notes of the four editor charts that are not notes in the chart.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "songfile/SmNotes.h"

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
    // Notes the chart does not hold (keys and other characters, notes before the first marker
    // or after the music...), at song beats, heads with their ends.
    std::vector<KeptNote> aside;
};

struct KeptStatement {
    std::string tag;
    std::string raw;     // the file's bytes of the statement, without its ";"
    int32_t slot = -1;   // a "#NOTES" section that the editor chart of this slot replaces
    bool notes = false;  // a "#NOTES" section
    NotesSection section; // when notes
};

struct SongKeep {
    bool valid = false; // a read succeeded
    std::vector<KeptStatement> statements;
    std::array<KeptSlot, 4> charts;
    // The song beat of the editor's beat 1.
    int64_t firstMarkerBeat = 0;
    bool fractionalTempo = false;
    std::string offsetValue;
    bool hasOffset = false;
    std::vector<std::string> bpmsValues;
    std::vector<std::string> stopsValues;
    std::string musicValue;        // "#MUSIC" as written
    std::string musicPath;         // the path it was resolved to
    uint64_t timingEditsAtRead = 0;
};
