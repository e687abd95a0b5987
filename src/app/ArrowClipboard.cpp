// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ArrowClipboard.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <charconv>
#include <sstream>

#include "base/Numbers.h"
#include "songfile/SmNotes.h"

namespace {

// clipText writes this marker and parseClipText looks for it, so both must use the same text. Its
// leading "//" makes the parser cut the line before it gathers rows.
const char* const LengthComment = "// Varnock Studio arrows, beats:";

}  // namespace

std::string clipText(const ClipArrows& clip)
{
    std::vector<SongNote> notes;
    for (const ClipArrow& arrow : clip.arrows)
        notes.push_back({arrow.offset, arrow.column, '1', 0, 0});
    std::string measures;
    writeMeasures(notes, 4, measures);
    // The shortest text that reads back as the same number, whatever the locale.
    char length[32];
    const auto written = std::to_chars(length, length + sizeof length, clip.length);
    // to_chars writes no terminating zero, so written.ptr marks the end of the digits.
    std::string text = std::string(LengthComment) + " " + std::string(length, written.ptr) + "\n";
    for (char c : measures)
        if (c != '\r')
            text += c;
    return text;
}

std::optional<ClipArrows> parseClipText(const std::string& text)
{
    ClipArrows clip;
    bool lengthGiven = false;
    // There is one measure from the start, and each "," opens the next.
    std::vector<std::string> measures(1);
    std::istringstream lines(text);
    std::string line;
    bool ended = false;
    while (!ended && std::getline(lines, line)) {
        const size_t comment = line.find("//");
        if (comment != std::string::npos) {
            const std::string remark = line.substr(comment);
            if (remark.rfind(LengthComment, 0) == 0) {
                const double length = readDecimal(remark.substr(std::string(LengthComment).size()));
                if (std::isfinite(length) && length >= 0) {
                    clip.length = length;
                    lengthGiven = true;
                }
            }
            line.erase(comment);
        }
        for (char c : line) {
            if (c == ';') {
                ended = true;
                break;
            }
            // Line breaks are dropped with the other white space, so the rows of a measure run
            // together ("0100" and "0010" become "01000010") and are told apart only by the four
            // columns.
            if (c == ',')
                measures.emplace_back();
            else if (!std::isspace(static_cast<unsigned char>(c)))
                measures.back() += c;
        }
    }
    // A trailing "," leaves an empty measure behind it.
    if (measures.size() > 1 && measures.back().empty())
        measures.pop_back();
    std::vector<SongNote> notes;
    // Text of comments alone, or with ";" before any row, leaves the first measure empty and ends
    // here.
    if (measures.front().empty() || !notesOfMeasures(measures, 4, notes))
        return std::nullopt;
    for (const SongNote& note : notes)
        if (note.kind == '1' || note.kind == '2')
            clip.arrows.push_back({note.beat, note.column});
    if (!lengthGiven) {
        // Without our note of the length, the range runs to the last row given.
        const int32_t lastRows = rowsOfMeasure(measures.back(), 4);
        // Two measures whose last has 8 rows give 8 - 4/8 = 7.5 beats, the place of the last row.
        clip.length = 4.0 * static_cast<double>(measures.size()) - 4.0 / lastRows;
    }
    return clip;
}
