// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/SmWriter.h"

#include <optional>
#include <set>

#include "songfile/SmEscapes.h"
#include "songfile/SmLeadIn.h"
#include "songfile/SmNoteKey.h"
#include "songfile/SmNotes.h"
#include "songfile/SmText.h"
#include "songfile/SmTiming.h"

namespace {

const char* const Crlf = "\r\n";
const char* const DifficultyNames[4] = {"Easy", "Medium", "Hard", "Challenge"};

void line(std::string& out, const std::string& text) { out.append(text).append(Crlf); }

// A value read from lines that ended in "/" and began with "/" holds "//", which written on one
// line would start a comment; a line break between the slashes reads back as the same value.
std::string brokenAtDoubleSlashes(const std::string& value)
{
    std::string text;
    text.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        text += value[i];
        if (value[i] == '/' && i + 1 < value.size() && value[i + 1] == '/')
            text += Crlf;
    }
    return text;
}

// What only an escape can hold ("\" and ";") is escaped, and with `colons` ":" too.
void tagLine(std::string& out, const char* tag, const std::string& value, bool colons = false)
{
    line(out, tag + brokenAtDoubleSlashes(escapeStatementText(value, colons)) + ";");
}

// A header text as the file wrote it while it is unchanged (so a file's bytes and escapes stay),
// otherwise escaped so the games read it whole.
void textLine(std::string& out, const std::string& tag, const std::string& text, const SongKeep* keep)
{
    if (keep) {
        const auto written = keep->headerAsWritten.find(tag);
        if (written != keep->headerAsWritten.end() && resolveEscapes(written->second) == text) {
            line(out, tag + ":" + brokenAtDoubleSlashes(written->second) + ";");
            return;
        }
    }
    tagLine(out, (tag + ":").c_str(), text, true);
}

std::string sectionHeader(const std::string& style, const std::string& description, const std::string& difficulty,
                          const std::string& meter, const std::string& radar)
{
    std::string out = "#NOTES:\r\n";
    // A field read as beginning with ":" followed its separator directly; indented, that ":"
    // would separate one more field.
    for (const std::string* field : {&style, &description, &difficulty, &meter, &radar})
        out.append(field->starts_with(':') ? "" : "     ").append(escapeFieldText(*field)).append(":\r\n");
    return out;
}

// One editor chart: its notes (holds and rolls with their ends) and the notes kept aside, moved
// by `shift` beats from the song's numbering to the written one.
bool chartNotes(const std::vector<EditorArrow>& arrows, const KeptSlot* kept, int64_t songFirstBeat, int64_t writtenFirstBeat,
                std::vector<SongNote>& notes)
{
    bool exact = true;
    const double shift = static_cast<double>(writtenFirstBeat - songFirstBeat);
    const double toWritten = static_cast<double>(writtenFirstBeat) - 1.0;

    // Every row and column the chart's notes take, ends included.
    std::set<int64_t> arrowKeys;
    for (const EditorArrow& arrow : arrows) {
        arrowKeys.insert(noteKey(arrow.beat + toWritten, arrow.column));
        if (hasBody(arrow.kind) && arrow.endBeat > arrow.beat)
            arrowKeys.insert(noteKey(arrow.endBeat + toWritten, arrow.column));
    }
    auto add = [&](double beat, int32_t column, char kind) {
        if (beat < -1e-6) {
            exact = false; // before beat 0 of the written numbering: no row can hold it
            return;
        }
        notes.push_back({beat < 0.0 ? 0.0 : beat, column, kind, 0, 0});
    };

    for (const EditorArrow& arrow : arrows) {
        const double written = arrow.beat + toWritten;
        if (!hasBody(arrow.kind)) {
            add(written, arrow.column, static_cast<char>(arrow.kind));
        } else if (arrow.endBeat > arrow.beat) {
            add(written, arrow.column, static_cast<char>(arrow.kind));
            add(arrow.endBeat + toWritten, arrow.column, '3');
        } else {
            add(written, arrow.column, '1'); // a head without an end is never written
        }
    }
    if (kept)
        for (const KeptNote& aside : kept->aside) {
            const double beat = aside.note.beat + shift;
            if (arrowKeys.count(noteKey(beat, aside.note.column)))
                continue; // a note the user placed replaces it
            const double tailBeat = aside.tail.beat + shift;
            if (aside.hasTail && arrowKeys.count(noteKey(tailBeat, aside.tail.column)))
                continue;
            add(beat, aside.note.column, aside.note.kind);
            if (aside.hasTail)
                add(tailBeat, aside.tail.column, aside.tail.kind);
        }
    return exact;
}

bool writeEditorChart(std::string& out, size_t slot, const SongToSave& song, int64_t songFirstBeat,
                      int64_t writtenFirstBeat)
{
    const KeptSlot* kept = song.keep ? &song.keep->charts[slot] : nullptr;
    std::vector<SongNote> notes;
    bool exact = chartNotes(song.arrows[slot], kept, songFirstBeat, writtenFirstBeat, notes);
    const std::string difficulty = slot < 4 ? DifficultyNames[slot] : (kept ? kept->difficultyText : std::string("Edit"));
    out += sectionHeader("dance-single", kept ? kept->description : std::string(), difficulty,
                         kept && (kept->inFile || kept->propertiesEdited) ? kept->meterText : std::string("1"),
                         kept && kept->inFile ? kept->radarText : std::string("0,0,0,0,0"));
    exact = writeMeasures(std::move(notes), 4, out) && exact;
    out += ";\r\n";
    return exact;
}

// A section the editor does not take in: as read, or moved to the written numbering.
bool writeOtherSection(std::string& out, const SongKeep& keep, const KeptStatement& statement, int64_t shift)
{
    if (shift == 0) {
        out.append(keep.rawOf(statement)).append(";\r\n");
        return true;
    }
    SmText text;
    const NotesSection section = keep.sectionOf(statement, text);
    const int32_t width = columnsOfStyle(section.style);
    std::vector<SongNote> notes;
    if (width == 0 || !notesOfMeasures(section.measures, width, notes)) {
        out.append(keep.rawOf(statement)).append(";\r\n");
        return false;
    }
    bool exact = true;
    for (SongNote& note : notes) {
        note.beat += static_cast<double>(shift);
        if (note.beat < -1e-6)
            exact = false;
    }
    std::erase_if(notes, [](const SongNote& n) { return n.beat < -1e-6; });
    out += sectionHeader(section.style, section.description, section.difficultyText, section.meterText,
                         section.radarText);
    exact = writeMeasures(std::move(notes), width, out) && exact;
    out += ";\r\n";
    return exact;
}

}  // namespace

std::string fileNameOf(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

SavedText composeSong(const SongToSave& song)
{
    SavedText saved;
    std::string& out = saved.text;
    const SongKeep* keep = song.keep && song.keep->valid ? song.keep : nullptr;
    const bool asRead = keep && song.tempoAsRead;

    WrittenTiming timing;
    if (!asRead) {
        // Tempo changes and stops before the first marker are written as read while they fit.
        const std::optional<TimingLeadIn> lead = keep ? leadInOf(*keep) : std::nullopt;
        timing = timingFromMarkers(song.markers, song.stops, song.profiles, lead ? &*lead : nullptr);
        if (!timing.ok)
            return saved;
        // Tempo changes between whole beats are written back from the markers' profiles.
        saved.exact = timing.exact;
    }
    const int64_t songFirstBeat = keep ? keep->firstMarkerBeat : 0;
    const int64_t writtenFirstBeat = asRead ? songFirstBeat : timing.firstMarkerBeat;
    const int64_t shift = writtenFirstBeat - songFirstBeat;

    textLine(out, "#TITLE", song.title, keep);
    textLine(out, "#SUBTITLE", song.subtitle, keep);
    textLine(out, "#ARTIST", song.artist, keep);
    textLine(out, "#CREDIT", song.credit, keep);
    if (song.musicNameAsWritten)
        line(out, "#MUSIC:" + brokenAtDoubleSlashes(song.musicName) + ";");
    else
        tagLine(out, "#MUSIC:", song.musicName, true);
    line(out, song.selectable ? "#SELECTABLE:YES;" : "#SELECTABLE:NO;");
    if (!song.useDefaultTempo)
        tagLine(out, "#DISPLAYBPM:", song.displayBpm);
    if (asRead) {
        tagLine(out, "#OFFSET:", keep->hasOffset ? keep->offsetValue : std::string("0.000"));
        for (const KeptValue& value : keep->bpmsValues)
            tagLine(out, "#BPMS:", std::string(keep->valueOf(value)));
        for (const KeptValue& value : keep->stopsValues)
            tagLine(out, "#STOPS:", std::string(keep->valueOf(value)));
    } else {
        line(out, timing.offsetLine);
        line(out, timing.bpmsLine);
        if (!timing.stopsLine.empty())
            line(out, timing.stopsLine);
    }

    std::array<bool, DifficultySlotCount> written{};
    if (keep)
        for (const KeptStatement& statement : keep->statements) {
            if (statement.slot >= 0) {
                const size_t slot = static_cast<size_t>(statement.slot);
                const KeptSlot& kept = keep->charts[slot];
                written[slot] = true;
                if (kept.deleted && song.arrows[slot].empty())
                    continue;
                const std::vector<EditorArrow>& arrows = song.arrows[slot];
                if (asRead && !kept.propertiesEdited && arrows.size() == kept.asReadCount &&
                    fingerprintOf(arrows) == kept.asReadPrint)
                    out.append(keep->rawOf(statement)).append(";\r\n"); // untouched: as read
                else
                    saved.exact = writeEditorChart(out, slot, song, songFirstBeat, writtenFirstBeat) && saved.exact;
            } else if (statement.notes) {
                saved.exact = writeOtherSection(out, *keep, statement, shift) && saved.exact;
            } else {
                out.append(keep->rawOf(statement)).append(";\r\n");
            }
        }
    // Charts the file did not hold come after the others: the four difficulties when they have
    // notes or the user set their properties, then the new Beginner and Edit charts.
    for (size_t slot = 0; slot < static_cast<size_t>(DifficultySlotCount); ++slot) {
        if (written[slot])
            continue;
        const KeptSlot* kept = keep ? &keep->charts[slot] : nullptr;
        const bool hasNotes = !song.arrows[slot].empty() || (kept && !kept->aside.empty());
        const bool created = kept && !kept->deleted && (slot < 4 ? kept->propertiesEdited : kept->inFile);
        if (hasNotes || created)
            saved.exact = writeEditorChart(out, slot, song, songFirstBeat, writtenFirstBeat) && saved.exact;
    }
    saved.ok = true;
    return saved;
}
