// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/SmNotes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

#include "base/Numbers.h"
#include "base/TextUtils.h"
#include "songfile/SmEscapes.h"
#include "songfile/SmLimits.h"

NotesError parseNotesSection(std::string_view value, NotesSection& section)
{
    // Views into the value: only the short fields are copied; the measures stay views into it.
    std::vector<std::string_view> fields;
    // Seven pieces already make it wrong; the rest of a text of colons is not cut. An escaped
    // ":" is part of its field.
    cutAtUnescaped(value, ':', fields, 7);
    if (fields.size() != 6)
        return NotesError::LevelData;
    section.styleText = resolveEscapes(trim(fields[0], " "));
    section.style = toLower(section.styleText);
    section.description = resolveEscapes(trim(fields[1], " "));
    section.difficultyText = resolveEscapes(trim(fields[2], " "));
    section.difficulty = toLower(section.difficultyText);
    section.meterText = resolveEscapes(trim(fields[3], " "));
    section.radarText = resolveEscapes(trim(fields[4], " "));
    // The notes are copied only when escapes must be resolved; the section keeps that copy, which
    // its measures view.
    section.ownText.reset();
    std::string_view noteText = trimSpaces(fields[5]);
    if (noteText.find('\\') != std::string_view::npos) {
        section.ownText = std::make_unique<std::string>(resolveEscapes(noteText));
        noteText = trimSpaces(*section.ownText);
    }

    std::vector<std::string> radar;
    tokenizeAtMost(section.radarText, ",", radar, 5);
    if (!section.radarText.empty() && radar.size() < 5)
        return NotesError::RadarData;

    section.measures.clear();
    tokenizeAtMost(noteText, ",", section.measures, smlimits::MaxMeasures + 1);
    if (section.measures.size() > smlimits::MaxMeasures) {
        section.measures.clear();
        return NotesError::TooManyMeasures;
    }
    if (section.measures.empty() && !noteText.empty() && noteText.find(',') == std::string::npos)
        section.measures.emplace_back(noteText);
    return NotesError::None;
}

void ownMeasures(NotesSection& section)
{
    if (section.ownText || section.measures.empty())
        return;
    // The measures lie in file order in one stretch of the text.
    const char* const begin = section.measures.front().data();
    const char* const end = section.measures.back().data() + section.measures.back().size();
    auto copy = std::make_unique<std::string>(begin, static_cast<size_t>(end - begin));
    for (std::string_view& measure : section.measures)
        measure = std::string_view(copy->data() + (measure.data() - begin), measure.size());
    section.ownText = std::move(copy);
}

int32_t editorSlotOf(const NotesSection& section)
{
    if (section.style != "dance-single")
        return -1;
    static const char* const names[] = {"easy", "medium", "hard", "challenge"};
    for (int32_t slot = 0; slot < 4; ++slot)
        if (section.difficulty == names[slot])
            return slot;
    return -1;
}

std::vector<double> radarValues(const NotesSection& section)
{
    std::vector<std::string> radar;
    tokenizeAtMost(section.radarText, ",", radar, 5);
    std::vector<double> values(5, 0.0);
    for (size_t i = 0; i < 5 && i < radar.size(); ++i)
        values[i] = readDecimal(radar[i]);
    return values;
}

int32_t rowsOfMeasure(const std::string& measure, int32_t width, std::string* trimmed)
{
    std::string t = trim(measure, " ");
    const size_t length = t.size();
    if (trimmed)
        *trimmed = std::move(t);
    if (width <= 0 || length == 0 || length % static_cast<size_t>(width) != 0)
        return 0;
    const size_t rows = length / static_cast<size_t>(width);
    return rows > 0x7fffffff ? 0 : static_cast<int32_t>(rows);
}

std::string_view trimSpaces(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

namespace {

template <typename Measures>
bool collectNotes(const Measures& measures, int32_t width, std::vector<SongNote>& notes)
{
    return forEachNote(measures, width, [&](size_t m, int32_t rows, int32_t k, int32_t c, int64_t rowIndex, char kind) {
        const double step = 4.0 / rows;
        notes.push_back({k * step + 4.0 * static_cast<double>(m), c, kind, rows, rowIndex});
    });
}

}  // namespace

bool notesOfMeasures(const std::vector<std::string>& measures, int32_t width, std::vector<SongNote>& notes)
{
    return collectNotes(measures, width, notes);
}

bool notesOfMeasures(const std::vector<std::string_view>& measures, int32_t width, std::vector<SongNote>& notes)
{
    return collectNotes(measures, width, notes);
}

bool measuresFitWidth(const std::vector<std::string_view>& measures, int32_t width)
{
    if (width <= 0)
        return measures.empty();
    const size_t rowWidth = static_cast<size_t>(width);
    return std::all_of(measures.begin(), measures.end(), [&](std::string_view measure) {
        const std::string_view text = trimSpaces(measure);
        return !text.empty() && text.size() % rowWidth == 0 && text.size() / rowWidth <= 0x7fffffff;
    });
}

int32_t columnsOfStyle(const std::string& style)
{
    static const std::map<std::string, int32_t> columns = {
        {"dance-single", 4},      {"dance-double", 8},     {"dance-couple", 8},     {"dance-solo", 6},
        {"dance-threepanel", 3},  {"dance-routine", 8},    {"pump-single", 5},      {"pump-halfdouble", 6},
        {"pump-double", 10},      {"pump-couple", 10},     {"pump-routine", 10},    {"kb7-single", 7},
        {"para-single", 5},       {"techno-single4", 4},   {"techno-single5", 5},   {"techno-single8", 8},
        {"techno-double4", 8},    {"techno-double5", 10},  {"techno-double8", 16},  {"ez2-single", 5},
        {"ez2-double", 10},       {"ez2-real", 7},         {"ds3ddx-single", 8},    {"beat-single5", 6},
        {"beat-double5", 12},     {"beat-single7", 8},     {"beat-double7", 16},    {"maniax-single", 4},
        {"maniax-double", 8},     {"popn-five", 5},        {"popn-nine", 9},        {"lights-cabinet", 8},
        {"kickbox-human", 4},     {"kickbox-quadarm", 4},  {"kickbox-insect", 6},   {"kickbox-arachnid", 8},
    };
    const auto found = columns.find(style);
    return found == columns.end() ? 0 : found->second;
}

namespace {

constexpr double RowTolerance = 1e-6;
constexpr int32_t PreferredRows[] = {4, 8, 12, 16, 24, 32, 48, 64, 192};
// Every multiple of 4 up to here is tried; finer measures get the exact rows their notes need.
constexpr int32_t FinestRows = 3072;

bool fitsRows(const std::vector<double>& offsets, int32_t rows)
{
    for (double offset : offsets) {
        const double row = offset * rows / 4.0;
        if (std::abs(row - std::round(row)) > RowTolerance)
            return false;
    }
    return true;
}

// Measures of more rows than the finest grid tried (files have them: 12,288-row measures) are
// written with the rows their notes need, up to this many; past it notes go to the nearest row.
constexpr int64_t MaxExactRows = 1 << 20;

// The smallest q <= limit with x * q within the tolerance of a whole number (x in [0, 1)), by the
// convergents of x's continued fraction; 0 when there is none.
int64_t denominatorOf(double x, int64_t limit)
{
    int64_t previous = 1; // q(k-2)
    int64_t current = 0;  // q(k-1)... starting the recurrence q(-2) = 1, q(-1) = 0
    double rest = x;
    for (int step = 0; step < 64; ++step) {
        const double whole = std::floor(rest);
        if (whole > static_cast<double>(limit))
            return 0;
        const int64_t next = static_cast<int64_t>(whole) * current + previous;
        if (next > limit)
            return 0;
        previous = current;
        current = next;
        if (current > 0 && std::abs(x * static_cast<double>(current) - std::round(x * static_cast<double>(current))) <=
                               RowTolerance / 4.0)
            return current;
        const double fraction = rest - whole;
        if (fraction < 1e-12)
            return current > 0 ? current : 1;
        rest = 1.0 / fraction;
    }
    return 0;
}

// Rows for notes that fit no grid: 192, or finer where two notes of a column would share a row,
// so that moving notes to the nearest row never merges them.
int32_t nearestRowsKeepingEveryNote(const std::vector<double>& offsets, const std::vector<SongNote>& notes)
{
    int64_t rows = 192;
    for (; rows < MaxExactRows; rows *= 4) {
        std::set<std::pair<int64_t, int32_t>> taken;
        bool merged = false;
        for (size_t i = 0; i < offsets.size() && !merged; ++i) {
            const int64_t row = std::min<int64_t>(std::llround(offsets[i] * static_cast<double>(rows) / 4.0), rows - 1);
            merged = !taken.insert({row, notes[i].column}).second;
        }
        if (!merged)
            break;
    }
    return static_cast<int32_t>(std::min(rows, MaxExactRows));
}

// The fewest rows, a multiple of 4, that put every note on a row; 0 when it would take more
// than MaxExactRows.
int32_t exactRows(const std::vector<double>& offsets)
{
    int64_t rows = 4;
    for (double offset : offsets) {
        const int64_t q = denominatorOf(std::clamp(offset / 4.0, 0.0, 1.0), MaxExactRows);
        if (q == 0)
            return 0;
        rows = std::lcm(rows, q);
        if (rows > MaxExactRows)
            return 0;
    }
    return fitsRows(offsets, static_cast<int32_t>(rows)) ? static_cast<int32_t>(rows) : 0;
}

}  // namespace

bool writeMeasures(std::vector<SongNote> notes, int32_t width, std::string& out)
{
    bool exact = true;
    // Measure index of each note, with the tolerance that keeps 3.9999999 in the next measure.
    std::map<int64_t, std::vector<SongNote>> byMeasure;
    for (const SongNote& note : notes) {
        if (!std::isfinite(note.beat) || note.beat < -RowTolerance || note.column < 0 || note.column >= width)
            continue;
        const int64_t measure = static_cast<int64_t>(std::floor((note.beat + RowTolerance) / 4.0));
        byMeasure[std::max<int64_t>(measure, 0)].push_back(note);
    }
    const int64_t lastMeasure = byMeasure.empty() ? 0 : byMeasure.rbegin()->first;
    const std::string emptyRow(static_cast<size_t>(width), '0');
    for (int64_t m = 0; m <= lastMeasure; ++m) {
        if (m > 0)
            out += ",\r\n";
        const auto found = byMeasure.find(m);
        if (found == byMeasure.end()) {
            for (int i = 0; i < 4; ++i)
                out.append(emptyRow).append("\r\n");
            continue;
        }
        std::vector<double> offsets;
        for (const SongNote& note : found->second)
            offsets.push_back(std::max(0.0, note.beat - 4.0 * static_cast<double>(m)));
        int32_t rows = 0;
        for (int32_t candidate : PreferredRows)
            if (fitsRows(offsets, candidate)) {
                rows = candidate;
                break;
            }
        for (int32_t candidate = 4; rows == 0 && candidate <= FinestRows; candidate += 4)
            if (fitsRows(offsets, candidate))
                rows = candidate;
        if (rows == 0)
            rows = exactRows(offsets);
        if (rows == 0) {
            rows = nearestRowsKeepingEveryNote(offsets, found->second);
            exact = false;
        }
        std::string grid(static_cast<size_t>(rows) * static_cast<size_t>(width), '0');
        for (size_t i = 0; i < offsets.size(); ++i) {
            const int64_t row = std::min<int64_t>(static_cast<int64_t>(std::llround(offsets[i] * rows / 4.0)), rows - 1);
            grid[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(found->second[i].column)] =
                found->second[i].kind;
        }
        for (int32_t k = 0; k < rows; ++k)
            out.append(grid, static_cast<size_t>(k) * static_cast<size_t>(width), static_cast<size_t>(width)).append("\r\n");
    }
    return exact;
}
