// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a song file: the statements, the header, the music, the tempo and the notes, in that
// order; the first error ends the read with its message.
#include "songfile/SmFile.h"

#include <algorithm>
#include <cmath>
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
#include "songfile/SongInfo.h"

namespace {

const char* const LevelDataError = "Error Reading Level Data.";
const char* const RadarDataError = "Error reading Groove Radar Data.";
const char* const NoTempoError = "Error Reading Tempo Data: Not enough data.";
const char* const NoBeatZeroError = "Error Reading Tempo Data: Beat 0 not defined.";
const char* const StepDataError = "Error Reading Step Data: Found Missing/Extra Steps or whitespace.";
const char* const FractionAlert =
    "I found some fractional beats in the tempo definition. I will attempt to fit this tempo data using whole beats.";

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

void SmFile::addValue(const std::string& tag, const std::string& value) { tagValues[tag].push_back(value); }

void SmFile::clearTags() { tagValues.clear(); }

void SmFile::clear()
{
    clearTags();
    tempoEntries.clear();
    stopEntries.clear();
    for (NoteBlock& block : noteBlocks)
        block = NoteBlock{};
    keep_ = SongKeep{};
    for (auto& list : placed_)
        list.clear();
    for (auto& list : slotNotes_)
        list.clear();
    text_.join({});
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
        // Each piece lands in place, with no buffer in between.
        constexpr size_t Piece = 1 << 16;
        for (;;) {
            const size_t before = bytes.size();
            bytes.resize(before + Piece);
            file.read(bytes.data() + before, static_cast<std::streamsize>(Piece));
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

    std::vector<NotesSection> slotSections(DifficultySlotCount);
    if (!readStatements(bytes, slotSections))
        return false;
    readHeader();
    loadSongMusic(path, loadMusic);
    if (!createTempo())
        return false;
    if (!createArrows(slotSections))
        return false;
    normalizeAllSlots();
    keepAsideNotes(slotSections);
    keep_.valid = true;
    keep_.timingEditsAtRead = chart_.timingEdits;
    markSaved();
    return true;
}

bool SmFile::readStatements(const std::string& fileBytes, std::vector<NotesSection>& slotSections)
{
    text_.join(fileBytes);
    if (static_cast<size_t>(std::count(text_.joined().begin(), text_.joined().end(), ';')) > smlimits::MaxStatements)
        return fail(limitMessage("statements", smlimits::MaxStatements));
    const std::vector<SmStatement> statements = text_.statements();
    // The kept statement that holds each slot's chart, -1 for none.
    std::vector<ptrdiff_t> slotStatement(DifficultySlotCount, -1);
    // The other dance-single charts take the slots after the four difficulties, in file order.
    int32_t nextOtherSlot = 4;
    for (const SmStatement& statement : statements) {
        const std::string tag(statement.tag);
        KeptStatement kept;
        kept.tag = tag;
        std::string_view raw = std::string_view(fileBytes).substr(statement.rawBegin, statement.rawEnd - statement.rawBegin);
        raw.remove_prefix(leadingLineBreaks(raw));
        kept.raw = std::string(raw);
        if (tag == "#STOPS") {
            const std::string value = resolveEscapes(statement.value);
            if (!parseStopList(value, stopEntries))
                return fail(limitMessage("stop entries (#STOPS)", smlimits::MaxTempoEntries));
            keep_.stopsValues.push_back(value);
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
                block.measures = section.measures;
                // A later section for the same slot takes its place; the earlier one travels
                // as read.
                ptrdiff_t& holder = slotStatement[static_cast<size_t>(slot)];
                if (holder >= 0)
                    keep_.statements[static_cast<size_t>(holder)].slot = -1;
                holder = static_cast<ptrdiff_t>(keep_.statements.size());
                kept.slot = slot;
                slotSections[static_cast<size_t>(slot)] = section;
            }
            kept.notes = true;
            kept.section = std::move(section);
            keep_.statements.push_back(std::move(kept));
        } else {
            const std::string value = resolveEscapes(statement.value);
            if (tag == "#BPMS") {
                if (!parseTempoList(value, tempoEntries))
                    return fail(limitMessage("tempo entries (#BPMS)", smlimits::MaxTempoEntries));
                keep_.bpmsValues.push_back(value);
            }
            addValue(tag, value);
            // "\" in a music name may be a Windows folder separator: the name is kept as written.
            if (tag == "#MUSIC" && tagValues[tag].size() == 1)
                keep_.musicValue = std::string(statement.value);
            if ((tag == "#TITLE" || tag == "#SUBTITLE" || tag == "#ARTIST" || tag == "#CREDIT") &&
                tagValues[tag].size() == 1)
                keep_.headerAsWritten[tag] = std::string(statement.value);
            if (tag == "#OFFSET" && !keep_.hasOffset) {
                keep_.hasOffset = true;
                keep_.offsetValue = value;
            }
            if (!isHeaderTag(tag) && !(tag.empty() && isBlankText(statement.value)))
                keep_.statements.push_back(std::move(kept));
        }
    }
    for (size_t slot = 0; slot < slotStatement.size(); ++slot) {
        if (slotStatement[slot] < 0)
            continue;
        KeptSlot& keptSlot = keep_.charts[slot];
        const KeptStatement& statement = keep_.statements[static_cast<size_t>(slotStatement[slot])];
        keptSlot.inFile = true;
        keptSlot.description = statement.section.description;
        keptSlot.meterText = statement.section.meterText;
        keptSlot.radarText = statement.section.radarText;
        keptSlot.difficultyText = statement.section.difficultyText;
    }
    return true;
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
    if (tempoEntries.size() > 1 && std::any_of(tempoEntries.begin(), tempoEntries.end(), [](const TempoEntry& e) {
            return e.beat != std::floor(e.beat);
        }))
        reporter_.report(FractionAlert, "Alert");

    const double offset = readDecimal(firstValue("#OFFSET"));
    const TempoLayout layout = layOutTempo(offset, tempoEntries, stopEntries, chart_.musicLength());
    if (layout.tooManyMarkers)
        return fail(limitMessage("beat markers from its tempo", smlimits::MaxMarkers));
    keep_.fractionalTempo = layout.fractionalBeats;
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

bool SmFile::createArrows(const std::vector<NotesSection>& slotSections)
{
    BeatChart* chart = &chart_;
    // Rows before the music start are skipped, one beat each; every other note moves by the
    // beats skipped, so that the first marker is the editor's beat 1.
    const int64_t rowsToSkip = keep_.firstMarkerBeat;
    const double shift = 1.0 - static_cast<double>(keep_.firstMarkerBeat);
    for (int32_t slot = 0; slot < DifficultySlotCount; ++slot) {
        const NotesSection& section = slotSections[static_cast<size_t>(slot)];
        auto& placed = placed_[static_cast<size_t>(slot)];
        // Every note of the section, read here once: the arrows go to the chart, and the save
        // keeps the rest aside.
        std::vector<SongNote>& notes = slotNotes_[static_cast<size_t>(slot)];
        notes.clear();
        if (!notesOfMeasures(section.measures, 4, notes)) {
            if (slot < 4)
                return fail(StepDataError);
            // A Beginner or Edit chart whose rows do not fit stays as read, not editable here,
            // as it was before such charts were shown.
            for (KeptStatement& statement : keep_.statements)
                if (statement.slot == slot)
                    statement.slot = -1;
            keep_.charts[static_cast<size_t>(slot)] = KeptSlot{};
            continue;
        }
        for (const KeptNote& read : joinHoldEnds(notes)) {
            const std::optional<NoteKind> kind = noteKindOf(read.note.kind);
            if (!kind || read.note.rowIndex < rowsToSkip)
                continue;
            const double beat = read.note.beat + shift;
            if (chart->insert(AddArrowAt, read.note.column, read.note.rows, slot, 0, beat) <= 0)
                continue;
            ChartObject& arrow = chart->arrows[static_cast<size_t>(slot)].back();
            arrow.note = *kind;
            if (read.hasTail)
                arrow.endBeat = read.tail.beat + shift;
            placed.push_back({read.note, beat});
        }
    }
    return true;
}

void SmFile::normalizeAllSlots()
{
    // The chart tidies the current slot; each editor slot takes that place in turn.
    BeatChart* chart = &chart_;
    const DifficultySlot current = chart->currentSlot();
    for (DifficultySlot slot = 0; slot < DifficultySlotCount; ++slot) {
        if (slot != current)
            std::swap(chart->arrows[static_cast<size_t>(slot)], chart->arrows[static_cast<size_t>(current)]);
        chart->normalize();
        if (slot != current)
            std::swap(chart->arrows[static_cast<size_t>(slot)], chart->arrows[static_cast<size_t>(current)]);
    }
}
