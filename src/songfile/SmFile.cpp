// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a song file: the statements, the header, the music, the tempo and the notes, in that
// order; the first error ends the read with its message.
#include "songfile/SmFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "base/Blanks.h"
#include "base/Numbers.h"
#include "base/TextUtils.h"
#include "chart/BeatChart.h"
#include "songfile/MusicLocator.h"
#include "songfile/SmEscapes.h"
#include "songfile/SmHolds.h"
#include "songfile/SmLimits.h"
#include "songfile/SmNoteCount.h"
#include "songfile/SmNoteKey.h"
#include "songfile/SongInfo.h"

namespace {

const char* const LevelDataError = "Error Reading Level Data.";
const char* const RadarDataError = "Error reading Groove Radar Data.";
const char* const NoTempoError = "Error Reading Tempo Data: Not enough data.";
const char* const NoBeatZeroError = "Error Reading Tempo Data: Beat 0 not defined.";
const char* const StepDataError = "Error Reading Step Data: Found Missing/Extra Steps or whitespace.";

// The header tags a save writes itself; other statements travel as read.
bool isHeaderTag(const std::string& tag)
{
    static const std::set<std::string> tags = {"#TITLE",      "#SUBTITLE",   "#ARTIST", "#CREDIT",
                                               "#MUSIC",      "#SELECTABLE", "#DISPLAYBPM",
                                               "#OFFSET",     "#BPMS",       "#STOPS"};
    return tags.count(tag) != 0;
}

// Line breaks at the start of a statement's bytes; a carriage return not followed by a line
// feed is part of the text (of the tag, even) and stays.
size_t leadingLineBreaks(std::string_view raw)
{
    size_t at = 0;
    while (at < raw.size()) {
        if (raw[at] == '\n')
            at += 1;
        else if (raw.compare(at, 2, "\r\n") == 0)
            at += 2;
        else
            break;
    }
    return at;
}

// A count with thousands separated: "100,000".
std::string groupedCount(size_t count)
{
    std::string digits = std::to_string(count);
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

std::string limitMessage(const std::string& what, size_t limit)
{
    return "The song file has more than " + groupedCount(limit) + " " + what +
           ", far beyond any real song: it is not read.";
}

}  // namespace

SmFile::SmFile(BeatChart& chart, SongInfo& songInfo, Reporter& reporter)
    : chart_(chart)
    , info_(songInfo)
    , reporter_(reporter)
{
}

std::string SmFile::firstValue(const std::string& tag) const
{
    const auto found = tagValues.find(tag);
    return found == tagValues.end() || found->second.empty() ? std::string() : found->second.front();
}

void SmFile::addValue(const std::string& tag, std::string value) { tagValues[tag].push_back(std::move(value)); }

void SmFile::clearTags() { tagValues.clear(); }

void SmFile::clear()
{
    clearTags();
    tempoEntries.clear();
    stopEntries.clear();
    for (NoteBlock& block : noteBlocks)
        block = NoteBlock{};
    keep_ = SongKeep{};
    text_ = SmText{};
}

void SmFile::markSaved()
{
    savedContentEdits_ = chart_.contentEdits;
    savedSongEdits_ = info_.edits;
}

bool SmFile::hasUnsavedChanges() const
{
    return chart_.contentEdits != savedContentEdits_ || info_.edits != savedSongEdits_;
}

bool SmFile::fail(const std::string& message)
{
    reporter_.report(message);
    return false;
}

bool SmFile::read(const std::string& path, const MusicLoader& loadMusic)
{
    info_.reset();
    clear();

    std::ifstream file(path, std::ios::binary);
    std::string bytes;
    bool tooLarge = false;
    if (file) {
        // Read in pieces up to the limit, so that neither a huge file nor an endless one (a
        // device, a pipe) is taken in whole.
        // Each piece lands in place, with no buffer in between; a plain file's size is taken
        // at once (and one byte more, to see its end), so the text is never held twice over.
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(path, error);
        if (!error && size <= smlimits::MaxFileBytes)
            bytes.reserve(static_cast<size_t>(size) + 1);
        constexpr size_t Piece = 1 << 16;
        for (;;) {
            const size_t before = bytes.size();
            const size_t room = bytes.capacity() - before;
            bytes.resize(before + (room > 0 ? room : Piece));
            file.read(bytes.data() + before, static_cast<std::streamsize>(bytes.size() - before));
            bytes.resize(before + static_cast<size_t>(file.gcount()));
            if (file.gcount() <= 0)
                break;
            if (bytes.size() > smlimits::MaxFileBytes) {
                tooLarge = true;
                break;
            }
        }
    }
    if (!file.is_open() || file.bad())
        return fail("The song file \"" + path + "\" cannot be opened.");
    file.close();
    if (tooLarge)
        return fail("The song file \"" + path + "\" is larger than " + std::to_string(smlimits::MaxFileBytes >> 20) +
                    " MB, far beyond any real song: it is not read.");

    // The editor charts' sections hold copies of their notes until their arrows are made.
    std::vector<NotesSection> slotSections(DifficultySlotCount);
    keep_.fileBytes = std::move(bytes);
    const bool statementsRead = readStatements(keep_.fileBytes, slotSections);
    // The joined text is let go before any arrow is made, its memory with it: what a save needs
    // is in fileBytes, and each chart's notes are in its section.
    text_ = SmText{};
    const bool read = statementsRead && readTempoAndArrows(path, loadMusic, slotSections);
    if (!read)
        return false;
    keep_.valid = true;
    keep_.timingEditsAtRead = chart_.timingEdits;
    markSaved();
    return true;
}

bool SmFile::readTempoAndArrows(const std::string& path, const MusicLoader& loadMusic,
                                std::vector<NotesSection>& slotSections)
{
    readHeader();
    loadSongMusic(path, loadMusic);
    return createTempo() && createArrows(slotSections);
}

bool SmFile::readStatements(const std::string& fileBytes, std::vector<NotesSection>& slotSections)
{
    text_.join(fileBytes);
    const size_t semicolons = text_.semicolonCount();
    if (semicolons > smlimits::MaxStatements)
        return fail(limitMessage("statements", smlimits::MaxStatements));
    // Room for every statement at once (at most 4 MB, by the limit): a list that doubled as it
    // grew would hold its old and new room together.
    keep_.statements.reserve(semicolons + 1);
    // The kept statement that holds each slot's chart, -1 for none.
    std::vector<ptrdiff_t> slotStatement(DifficultySlotCount, -1);
    // The other dance-single charts take the slots after the four difficulties, in file order.
    int32_t nextOtherSlot = 4;
    // Statements are taken one at a time as they are cut: a list of them all would cost more
    // than the text of a file of many short ones.
    const bool allRead = text_.forEachStatement([&](const SmStatement& statement) {
        const std::string tag(statement.tag);
        KeptStatement kept;
        std::string_view raw = std::string_view(fileBytes).substr(statement.rawBegin, statement.rawEnd - statement.rawBegin);
        const size_t lineBreaks = leadingLineBreaks(raw);
        kept.rawBegin = static_cast<uint32_t>(statement.rawBegin + lineBreaks);
        kept.rawSize = static_cast<uint32_t>(raw.size() - lineBreaks);
        if (tag == "#STOPS") {
            // Parsed where it lies unless it holds an escape: a list too long is refused before it
            // is copied.
            const bool escaped = statement.value.find('\\') != std::string_view::npos;
            const std::string resolved = escaped ? resolveEscapes(statement.value) : std::string();
            const std::string_view value = escaped ? std::string_view(resolved) : statement.value;
            if (!parseStopList(value, stopEntries))
                return fail(limitMessage("stop entries (#STOPS)", smlimits::MaxTempoEntries));
            keep_.stopsValues.push_back(keep_.keptValue(value, statement.rawEnd));
        } else if (tag == "#NOTES") {
            NotesSection section;
            const NotesError error = parseNotesSection(statement.value, section);
            if (error == NotesError::LevelData)
                return fail(LevelDataError);
            if (error == NotesError::RadarData)
                return fail(RadarDataError);
            if (error == NotesError::TooManyMeasures)
                return fail(limitMessage("measures in one chart", smlimits::MaxMeasures));
            int32_t slot = editorSlotOf(section);
            if (slot < 0 && section.style == "dance-single" && nextOtherSlot < DifficultySlotCount)
                slot = nextOtherSlot++;
            if (slot >= 0) {
                NoteBlock& block = noteBlocks[static_cast<size_t>(slot)];
                block.meter = readInteger(section.meterText);
                const std::vector<double> radar = radarValues(section);
                std::copy(radar.begin(), radar.end(), block.radar.begin());
                // A later section for the same slot takes its place; the earlier one travels
                // as read.
                ptrdiff_t& holder = slotStatement[static_cast<size_t>(slot)];
                if (holder >= 0)
                    keep_.statements[static_cast<size_t>(holder)].slot = -1;
                holder = static_cast<ptrdiff_t>(keep_.statements.size());
                kept.slot = slot;
                KeptSlot& keptSlot = keep_.charts[static_cast<size_t>(slot)];
                keptSlot.description = section.description;
                keptSlot.meterText = section.meterText;
                keptSlot.radarText = section.radarText;
                keptSlot.difficultyText = section.difficultyText;
                // Only the notes of the section that keeps the slot are copied, once.
                ownMeasures(section);
                slotSections[static_cast<size_t>(slot)] = std::move(section);
            }
            kept.notes = true;
            keep_.statements.push_back(kept);
        } else if (tag == "#BPMS") {
            // As "#STOPS": parsed where it lies, and kept as it lies.
            const bool escaped = statement.value.find('\\') != std::string_view::npos;
            const std::string resolved = escaped ? resolveEscapes(statement.value) : std::string();
            const std::string_view value = escaped ? std::string_view(resolved) : statement.value;
            if (!parseTempoList(value, tempoEntries))
                return fail(limitMessage("tempo entries (#BPMS)", smlimits::MaxTempoEntries));
            keep_.bpmsValues.push_back(keep_.keptValue(value, statement.rawEnd));
        } else {
            // Only the first value of a header tag is read again: other statements travel as
            // their bytes, and a copy of a long one would cost as much as the file.
            const bool header = isHeaderTag(tag);
            const bool first = header && tagValues.count(tag) == 0;
            if (first && statement.value.size() > smlimits::MaxHeaderValueBytes)
                return fail(limitMessage("bytes in its " + tag + " value", smlimits::MaxHeaderValueBytes));
            std::string value = first ? resolveEscapes(statement.value) : std::string();
            if (tag == "#OFFSET" && !keep_.hasOffset) {
                keep_.hasOffset = true;
                keep_.offsetValue = value;
            }
            if (first)
                addValue(tag, std::move(value));
            // "\" in a music name may be a Windows folder separator: the name is kept as written.
            if (tag == "#MUSIC" && first)
                keep_.musicValue = std::string(statement.value);
            // A header text is kept as written when its escapes or separators would be written
            // otherwise, so an unchanged one keeps its bytes.
            if ((tag == "#TITLE" || tag == "#SUBTITLE" || tag == "#ARTIST" || tag == "#CREDIT") && first &&
                statement.value.find_first_of("\\:;/") != std::string_view::npos)
                keep_.headerAsWritten[tag] = std::string(statement.value);
            if (!header && !(tag.empty() && isBlankText(statement.value)))
                keep_.statements.push_back(kept);
        }
        return true;
    });
    if (!allRead)
        return false;
    // A slot's properties are those of the last section that took it.
    for (size_t slot = 0; slot < slotStatement.size(); ++slot)
        keep_.charts[slot].inFile = slotStatement[slot] >= 0;
    return true;
}

void SmFile::nameMusicAs(const std::string& value, const std::string& path)
{
    keep_.musicValue = value;
    keep_.musicPath = path;
}

void SmFile::readHeader()
{
    SongInfo* info = &info_;
    info->title = firstValue("#TITLE");
    info->subtitle = firstValue("#SUBTITLE");
    info->artist = firstValue("#ARTIST");
    info->credit = firstValue("#CREDIT");
    // A song stays selectable unless it says "NO": opening and saving must not hide it.
    if (tagValues.count("#SELECTABLE"))
        info->selectable = toLower(trim(firstValue("#SELECTABLE"), " \t")) != "no";
    const std::string displayBpm = firstValue("#DISPLAYBPM");
    if (displayBpm.empty()) {
        info->useDefaultTempo = true;
    } else {
        info->useDefaultTempo = false;
        info->displayBpm = displayBpm;
    }
}

void SmFile::loadSongMusic(const std::string& songPath, const MusicLoader& loadMusic)
{
    const std::string& written = keep_.musicValue;
    const MusicLocation location = locateWrittenMusic(songPath, written);
    keep_.musicPath = location.path;
    // Music that cannot be opened is named by the player's own message; reading goes on
    // without it, and a save still names the file the song named.
    loadMusic(location.path);
}

bool SmFile::createTempo()
{
    if (tempoEntries.empty())
        return fail(NoTempoError);
    if (tempoEntries.front().beat != 0.0)
        return fail(NoBeatZeroError);
    // Tempo changes between whole beats are kept exactly by the markers' profiles, so they
    // need no word to the user.
    const double offset = readDecimal(firstValue("#OFFSET"));
    const TempoLayout layout = layOutTempo(offset, tempoEntries, stopEntries, chart_.musicLength());
    if (layout.tooManyMarkers)
        return fail(limitMessage("beat markers from its tempo", smlimits::MaxMarkers));
    keep_.firstMarkerBeat = offset > 0.0 ? layout.beatsBeforeMusic : 0;
    BeatChart* chart = &chart_;
    chart->tempoProfiles.clear();
    for (size_t k = 0; k < layout.markers.size(); ++k) {
        chart->insert(AddBeatAt, layout.markers[k]);
        if (k < layout.profiles.size())
            chart->setTempoProfile(chart->beats.back(), layout.profiles[k]);
    }
    for (const StopSpan& stop : layout.stops)
        chart->insert(AddStopAt, stop.start, stop.end);
    return true;
}

bool SmFile::createArrows(std::vector<NotesSection>& slotSections)
{
    // A chart of the four difficulties whose rows do not fit fails the read, with the arrows of
    // the charts before it placed as they were read.
    int32_t broken = -1;
    for (int32_t slot = 0; slot < 4 && broken < 0; ++slot)
        if (!measuresFitWidth(slotSections[static_cast<size_t>(slot)].measures, 4))
            broken = slot;
    // One chart at a time, its notes joined and placed a piece at a time: what a read holds on
    // the side is never more than one chart's keys and a piece of its notes.
    std::vector<PlacedNote> placed;
    std::vector<KeptNote> unplaced;
    for (int32_t slot = 0; slot < DifficultySlotCount; ++slot) {
        if (slot == broken)
            return fail(StepDataError);
        placed.clear();
        unplaced.clear();
        // The chart's notes text goes when the chart is done, as its arrows take their room.
        const NotesSection section = std::move(slotSections[static_cast<size_t>(slot)]);
        const std::vector<std::string_view>& measures = section.measures;
        if (slot >= 4 && measures.empty() && chart_.arrows[static_cast<size_t>(slot)].empty()) {
            // A slot no chart took: nothing to place or tidy (the first four tidy the markers),
            // which spares a pass over every marker for each of the many extra slots.
            keepAsideNotes(slot, measures, placed, unplaced);
            continue;
        }
        if (!measuresFitWidth(measures, 4)) {
            // A Beginner or Edit chart whose rows do not fit stays as read, not editable here,
            // as it was before such charts were shown.
            for (KeptStatement& statement : keep_.statements)
                if (statement.slot == slot)
                    statement.slot = -1;
            keep_.charts[static_cast<size_t>(slot)] = KeptSlot{};
            continue;
        }
        // The arrows placed are counted first, so that the chart's list and the keys take the room
        // they need once: a list that grew piece by piece would copy itself each time. Joining
        // ends no head and only drops ends, so the characters tell the count.
        const size_t count = countArrowNotes(measures, keep_.firstMarkerBeat);
        std::vector<ChartObject>& arrows = chart_.arrows[static_cast<size_t>(slot)];
        arrows.reserve(arrows.size() + count);
        placed.reserve(count);
        forEachJoinedPiece(measures, 4, JoinedPieceNotes,
                           [&](std::span<const KeptNote> notes) { placeArrows(slot, notes, placed, unplaced); });
        if (broken >= 0)
            continue;
        normalizeSlot(slot);
        keepAsideNotes(slot, measures, placed, unplaced);
    }
    return true;
}

void SmFile::placeArrows(DifficultySlot slot, std::span<const KeptNote> notes, std::vector<PlacedNote>& placed,
                         std::vector<KeptNote>& unplaced)
{
    BeatChart* chart = &chart_;
    // Rows before the music start are skipped, one beat each; every other note moves by the
    // beats skipped, so that the first marker is the editor's beat 1.
    const int64_t rowsToSkip = keep_.firstMarkerBeat;
    const double shift = 1.0 - static_cast<double>(keep_.firstMarkerBeat);
    auto isPlaced = [&](const KeptNote& read) { return noteKindOf(read.note.kind) && read.note.rowIndex >= rowsToSkip; };
    // The chart places the piece as one batch, its beat grid set up once; the kinds and ends
    // follow. The caller gave the chart's list and `placed` their room; the batch, a piece's
    // worth, takes room for every note rather than a pass to count the placed ones.
    std::vector<ArrowAt> batch;
    batch.reserve(notes.size());
    for (const KeptNote& read : notes)
        if (isPlaced(read))
            batch.push_back({read.note.column, read.note.rows, read.note.beat + shift});
    std::vector<ChartObject>& arrows = chart->arrows[static_cast<size_t>(slot)];
    const size_t first = arrows.size();
    chart->addArrowsAt(slot, batch);
    size_t i = 0;
    for (const KeptNote& read : notes) {
        if (!isPlaced(read)) {
            unplaced.push_back(read);
            continue;
        }
        if (first + i >= arrows.size())
            continue;
        ChartObject& arrow = arrows[first + i];
        ++i;
        arrow.note = *noteKindOf(read.note.kind);
        if (read.hasTail)
            arrow.endBeat = read.tail.beat + shift;
        const double editorBeat = read.note.beat + shift;
        placed.push_back({noteKey(read.note.beat, read.note.column), noteKey(editorBeat, read.note.column)});
    }
}

void SmFile::normalizeSlot(DifficultySlot slot)
{
    // The chart tidies the current slot; each editor slot takes that place in turn.
    BeatChart* chart = &chart_;
    const DifficultySlot current = chart->currentSlot();
    if (slot != current)
        std::swap(chart->arrows[static_cast<size_t>(slot)], chart->arrows[static_cast<size_t>(current)]);
    chart->normalize();
    if (slot != current)
        std::swap(chart->arrows[static_cast<size_t>(slot)], chart->arrows[static_cast<size_t>(current)]);
}
