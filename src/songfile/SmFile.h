// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads StepMania .sm song files into the song, the music and the chart, and writes them back.
// Besides what the editor shows, a read keeps everything a save needs to give the song back
// whole: the tempo tags as read, the notes the chart does not hold, and every other statement.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "base/Reporter.h"
#include "base/Types.h"
#include "songfile/SmKeep.h"
#include "songfile/SmNotes.h"
#include "songfile/SmTempo.h"
#include "songfile/SmText.h"

struct NoteBlock {
    int32_t meter = -1;
    std::array<double, 5> radar{};
};

class BeatChart;
class SongInfo;

// How a write ended: not written, written whole, or written with items the format cannot hold.
enum class SaveResult { Failed, Saved, SavedWithLosses };
struct SaveOutcome {
    SaveResult result = SaveResult::Failed;
    // The system's reason the file could not be replaced; empty when the song could not be
    // composed.
    std::string failure;
    // Other names (hard links) of the file, which show the new song too: it was rewritten in place.
    int otherLinks = 0;
};

class SmFile {
public:
    // Loads the music a song names (its resolved path; empty when it names none) in the middle of
    // a read: the tempo needs the music's length. Called after the header is read, so the title is
    // known.
    using MusicLoader = std::function<void(const std::string& musicPath)>;

    SmFile(BeatChart& chart, SongInfo& songInfo, Reporter& reporter);
    SmFile(const SmFile&) = delete;
    SmFile& operator=(const SmFile&) = delete;

    // True when the whole file was taken in; false after its message.
    bool read(const std::string& path, const MusicLoader& loadMusic);
    // Composes the song (naming `musicPath` when it is not the music the file named) and replaces
    // the file with it. Says nothing: the caller tells the user.
    SaveOutcome write(const std::string& path, const std::string& musicPath);

    // A chart's meter (a whole number of 1 or more, as text) and description as the user sets
    // them; the radar values stay as read. The description loses what the file cannot hold in a
    // field (":" and ";", and "//" becomes "/"). Counted as an edit of the song.
    void setChartProperties(DifficultySlot slot, const std::string& meterText, const std::string& description);
    // Deletes a slot's chart: its notes and the notes kept beside them; a save leaves it out.
    void deleteChart(DifficultySlot slot);

    // The difficulty a slot's chart is written with ("Easy"... for the four, as read or set after).
    std::string chartDifficulty(DifficultySlot slot) const;
    // The slot holds a chart a save writes.
    bool chartInSong(DifficultySlot slot) const;
    // Why a chart of that difficulty and description cannot be added (or be what the chart in
    // `except` becomes): another chart has the difficulty (Edit charts: the description), an Edit
    // chart without description, no slot left. Empty when it can.
    std::string chartTakenMessage(const std::string& difficulty, const std::string& description,
                                  DifficultySlot except) const;
    // A new empty chart; its slot, or -1 when chartTakenMessage refuses it.
    DifficultySlot newChart(const std::string& difficulty, const std::string& meterText, const std::string& description);
    // Gives a chart another difficulty, moving it to that difficulty's slot when it has one; the
    // chart keeps its place in the file and stays the current chart. Its new slot, or -1 when
    // chartTakenMessage refuses it.
    DifficultySlot setChartDifficulty(DifficultySlot slot, const std::string& difficulty);
    // The edit history puts back what a save keeps, with the chart list.
    void restoreKept(SongKeep keep);

    std::string firstValue(const std::string& tag) const;
    void addValue(const std::string& tag, std::string value);
    void clearTags();
    // Forgets everything read: tags, tempo and stop entries, note blocks and what a save keeps.
    void clear();

    // Unsaved work: the chart's and the song properties' edit counters against the values
    // recorded at the last successful read or save.
    void markSaved();
    bool hasUnsavedChanges() const;

    // The first value of each header tag ("#TITLE"...), its escapes resolved.
    std::map<std::string, std::vector<std::string>> tagValues;
    std::vector<TempoEntry> tempoEntries;
    std::vector<StopEntry> stopEntries;
    std::array<NoteBlock, DifficultySlotCount> noteBlocks;
    const SongKeep& kept() const { return keep_; }
    // A song read back from a copy composed elsewhere names its music again as the file it was
    // copied from did: `value` as written there, found at `path`. Both empty (a song never read
    // from a file) name it afresh from wherever it is saved.
    void nameMusicAs(const std::string& value, const std::string& path);

private:
    bool fail(const std::string& message);
    bool readStatements(const std::string& fileBytes, std::vector<NotesSection>& slotSections);
    bool readTempoAndArrows(const std::string& path, const MusicLoader& loadMusic, std::vector<NotesSection>& slotSections);
    void readHeader();
    void loadSongMusic(const std::string& songPath, const MusicLoader& loadMusic);
    bool createTempo();
    bool createArrows(std::vector<NotesSection>& slotSections);
    DifficultySlot freeExtraSlot() const;
    // A note handed to the chart: its key at its song beat and at its editor beat.
    struct PlacedNote {
        int64_t songKey;
        int64_t editorKey;
    };
    // Notes that are not placed go to `unplaced`.
    void placeArrows(DifficultySlot slot, std::span<const KeptNote> notes, std::vector<PlacedNote>& placed,
                     std::vector<KeptNote>& unplaced);
    void normalizeSlot(DifficultySlot slot);
    // Which notes of a chart the chart kept as arrows, and which ones a save must carry aside.
    // When the chart did not keep every note placed, its notes are joined again from its
    // measures, a piece at a time.
    void keepAsideNotes(DifficultySlot slot, const std::vector<std::string_view>& measures,
                        const std::vector<PlacedNote>& placed, const std::vector<KeptNote>& unplaced);

    BeatChart& chart_;
    SongInfo& info_;
    Reporter& reporter_;
    SmText text_; // the joined text, during a read
    SongKeep keep_;
    uint64_t savedContentEdits_ = 0;
    uint64_t savedSongEdits_ = 0;
};
