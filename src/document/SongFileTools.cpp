// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/SongFileTools.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/Numbers.h"
#include "base/TextUtils.h"
#include "base/Utf8.h"
#include "chart/NoteKind.h"
#include "document/Workspace.h"
#include "songfile/SmHolds.h"
#include "songfile/SmText.h"
#include "timeline/AudioDecoder.h"

namespace {

const char* const SlotNames[4] = {"easy", "medium", "hard", "challenge"};

// A headless set of the program's objects with every question answered by a script.
struct HeadlessSession {
    HeadlessSession()
    {
        // Nothing here plays, so no audio device is ever opened.
        workspace = std::make_unique<Workspace>();
        // Nor is anything drawn: the waveform tables would be a fifth of the read.
        workspace->musicPlayer.buildsWaveform = false;
        workspace->windowServices.setScript(&script);
        workspace->statusBar.create();
        workspace->startUpChart();
    }
    ScriptedAnswers script;
    std::unique_ptr<Workspace> workspace;
};

// Bytes as UTF-8, each byte that does not start a well-formed sequence replaced by U+FFFD (the
// rule every text check uses); then escaped for a JSON string.
std::string jsonString(const std::string& bytes)
{
    std::string out = "\"";
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const size_t length = utf8SequenceLength(bytes, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (length > 1) {
            out.append(bytes, i, length);
            i += length;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    return out + "\"";
}

// The report's numbers are appended in place: a dense song has tens of thousands of them.
void appendInteger(std::string& out, long long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// The shortest text that reads back as the same double, with ".0" where it would read as an
// integer; null for what JSON cannot hold.
void appendNumber(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
    if (std::find_if(buffer, result.ptr, [](char c) { return c == '.' || c == 'e'; }) == result.ptr)
        out += ".0";
}

// One note of a chart: its song beat as the file places it, and its position in the music (null
// where the music does not reach).
void appendNoteJson(std::string& out, const KeptNote& read, NoteKind kind, const MusicPlayer& music, double editorShift)
{
    auto appendSample = [&](double beat) {
        const int32_t sample = music.beatToSample(beat + editorShift);
        if (sample < 0)
            out += "null";
        else
            appendInteger(out, sample);
    };
    out += "{\"beat\": ";
    appendNumber(out, read.note.beat);
    out += ", \"column\": ";
    appendInteger(out, read.note.column);
    out += ", \"kind\": \"";
    out += noteKindName(kind);
    out += "\", \"sample\": ";
    appendSample(read.note.beat);
    if (hasBody(kind)) {
        out += ", \"endBeat\": ";
        appendNumber(out, read.tail.beat);
        out += ", \"endSample\": ";
        appendSample(read.tail.beat);
    }
    out += '}';
}

// The report is written out in pieces as it grows, so that a dense song's report (several times
// the size of its file) is never held whole.
class JsonOut {
public:
    explicit JsonOut(std::FILE* to)
        : to_(to)
    {
    }
    std::string text;
    void flushIfLarge()
    {
        if (text.size() >= Piece)
            flush();
    }
    void flush()
    {
        std::fwrite(text.data(), 1, text.size(), to_);
        text.clear();
    }

private:
    static constexpr size_t Piece = 1 << 16;
    std::FILE* to_;
};

// Every "#NOTES" section in file order; the notes of the dance-single ones, holds and rolls with
// their ends joined as the reader joins them.
void writeChartsJson(JsonOut& json, const Workspace& workspace, bool read)
{
    std::string& out = json.text;
    out += "[";
    if (!read) {
        out += "]";
        return;
    }
    const SongKeep& keep = workspace.smFile.kept();
    const double editorShift = 1.0 - static_cast<double>(keep.firstMarkerBeat);
    bool first = true;
    SmText text;
    for (const KeptStatement& statement : keep.statements) {
        if (!statement.notes)
            continue;
        const NotesSection section = keep.sectionOf(statement, text);
        out += (first ? "" : ", ") + std::string("{\"stepsType\": ") + jsonString(section.styleText) +
               ", \"difficulty\": " + jsonString(section.difficultyText) +
               ", \"meter\": " + std::to_string(readInteger(section.meterText)) +
               ", \"meterText\": " + jsonString(section.meterText) + ", \"description\": " + jsonString(section.description);
        first = false;
        if (section.style == "dance-single" && measuresFitWidth(section.measures, 4)) {
            out += ", \"notes\": [";
            bool firstNote = true;
            // Notes are written as soon as no hold waits for its end, so that a chart's notes are
            // never all held at once beside the song.
            forEachJoinedPiece(section.measures, 4, 1, [&](std::span<const KeptNote> ready) {
                for (const KeptNote& note : ready) {
                    const std::optional<NoteKind> kind = noteKindOf(note.note.kind);
                    if (!kind)
                        continue;
                    if (!firstNote)
                        out += ", ";
                    appendNoteJson(out, note, *kind, workspace.musicPlayer, editorShift);
                    firstNote = false;
                    json.flushIfLarge();
                }
            });
            out += "]";
        }
        out += "}";
        json.flushIfLarge();
    }
    out += "]";
}

void writeSongJson(std::FILE* to, const Workspace& workspace, bool read)
{
    const SongInfo* info = &workspace.songInfo;
    const MusicPlayer* music = &workspace.musicPlayer;
    const BeatChart* chart = &workspace.beatChart;
    JsonOut json(to);
    std::string& out = json.text;
    out += "{";
    out += "\"read\": " + std::string(read ? "true" : "false");
    out += ", \"title\": " + jsonString(info->title);
    out += ", \"subtitle\": " + jsonString(info->subtitle);
    out += ", \"artist\": " + jsonString(info->artist);
    out += ", \"credit\": " + jsonString(info->credit);
    out += ", \"selectable\": " + std::string(info->selectable ? "true" : "false");
    out += ", \"displayBpm\": " + (info->useDefaultTempo ? std::string("null") : jsonString(info->displayBpm));
    out += ", \"music\": {\"path\": " + (music->musicPath.empty() ? std::string("null") : jsonString(music->musicPath)) +
           ", \"length\": " + std::to_string(music->length()) +
           ", \"endsEarly\": " + (music->endsEarly() ? "true" : "false") + "}";
    out += ", \"beats\": [";
    for (size_t i = 0; i < chart->beats.size(); ++i) {
        if (i)
            out += ", ";
        appendInteger(out, chart->beats[i].samplePos);
        json.flushIfLarge();
    }
    out += "], \"stops\": [";
    for (size_t i = 0; i + 1 < chart->stops.size(); i += 2) {
        out += (i ? ", [" : "[") + std::to_string(chart->stops[i].samplePos) + ", " +
               std::to_string(chart->stops[i + 1].samplePos) + "]";
        json.flushIfLarge();
    }
    out += "], \"arrows\": {";
    for (size_t slot = 0; slot < 4; ++slot) {
        out += (slot ? ", \"" : "\"") + std::string(SlotNames[slot]) + "\": [";
        const auto& arrows = chart->arrows[slot];
        for (size_t i = 0; i < arrows.size(); ++i) {
            const ChartObject& arrow = arrows[i];
            out += i ? ", {\"beat\": " : "{\"beat\": ";
            appendNumber(out, arrow.beat);
            out += ", \"column\": ";
            appendInteger(out, arrow.column);
            out += ", \"colour\": ";
            appendInteger(out, arrow.snapColour);
            out += ", \"sample\": ";
            appendInteger(out, music->beatToSample(arrow.beat));
            out += '}';
            json.flushIfLarge();
        }
        out += "]";
    }
    out += "}, \"charts\": ";
    writeChartsJson(json, workspace, read);
    out += ", \"messages\": [";
    const auto& messages = workspace.windowServices.messages();
    for (size_t i = 0; i < messages.size(); ++i)
        out += (i ? ", " : "") + std::string("{\"text\": ") + jsonString(messages[i].text) + ", \"caption\": " +
               jsonString(messages[i].caption.empty() ? std::string("Error") : messages[i].caption) + "}";
    out += "]}\n";
    json.flush();
}

void printMessages(WindowServices& ui)
{
    for (const MessageRecord& message : ui.messages())
        std::fprintf(stderr, "%s: %s\n", message.caption.empty() ? "Error" : message.caption.c_str(), message.text.c_str());
    ui.clearMessages();
}

}  // namespace

bool isSongFilePath(const char* path)
{
    const std::string name = path ? path : "";
    return name.size() >= 3 && toLower(name.substr(name.size() - 3)) == ".sm";
}

int printSongFileInfo(const char* path)
{
    HeadlessSession session;
    // The report gives the music's length and positions in it, never a sample.
    session.workspace->musicPlayer.keepsSamples = false;
    const bool read = session.workspace->readSong(path);
    writeSongJson(stdout, *session.workspace, read);
    return read ? 0 : 1;
}

int resaveSong(const char* inputPath, const char* outputPath)
{
    HeadlessSession session;
    Workspace& workspace = *session.workspace;
    const bool read = workspace.readSong(inputPath);
    printMessages(workspace.windowServices);
    if (!read)
        return 1;
    // As Save As names the file: ".sm" is added unless the name ends in it in any case.
    std::string target = outputPath;
    if (!isSongFilePath(target.c_str()))
        target += ".sm";
    const bool saved = workspace.writeSong(target);
    printMessages(workspace.windowServices);
    return saved ? 0 : 1;
}
