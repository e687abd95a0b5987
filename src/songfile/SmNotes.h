// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The step data of a song file: "#NOTES" sections, their measures and rows, and the notes they
// hold at song beats (beat 0 is the first row of the first measure, four beats to a measure).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

enum class NotesError { None, LevelData, RadarData, TooManyMeasures };

struct NotesSection {
    std::string style;          // trimmed, lower case: "dance-single"
    std::string styleText;      // trimmed, as written
    std::string description;    // trimmed
    std::string difficultyText; // trimmed, as written
    std::string difficulty;     // trimmed, lower case
    std::string meterText;
    std::string radarText;
    // Untrimmed, in file order: views into the text the section was parsed from, or into
    // ownText when the section holds its own copy.
    std::vector<std::string_view> measures;
    // The notes text the measures view when it is not the text parsed: the notes with their
    // escapes resolved, or a copy that outlives the text (ownMeasures). On the heap, so that the
    // views stay valid when the section is moved.
    std::unique_ptr<std::string> ownText;
};

// Gives the section a copy of the text its measures view, so that it no longer needs the text it
// was parsed from.
void ownMeasures(NotesSection& section);

// Cuts a "#NOTES" value into its six fields. The radar field may be empty (five zeros) or hold
// five or more numbers; one to four numbers, or other than six fields, are errors. More than
// smlimits::MaxMeasures measures are refused before they are cut out.
NotesError parseNotesSection(std::string_view value, NotesSection& section);
// Slot 0..3 of a dance-single section of a difficulty the editor keeps, -1 otherwise.
int32_t editorSlotOf(const NotesSection& section);
// The first five radar numbers (zeros when the field is empty).
std::vector<double> radarValues(const NotesSection& section);

// Rows of a measure: its length after trimming spaces, over the row width; 0 when the length is
// not a positive multiple of the width.
int32_t rowsOfMeasure(const std::string& measure, int32_t width, std::string* trimmed = nullptr);

struct SongNote {
    double beat = 0.0;   // song beat
    int32_t column = 0;
    char kind = '1';     // the character in the file
    int32_t rows = 0;    // rows of the measure it came from
    int64_t rowIndex = 0; // row counted over the whole section
};

// The text without the spaces around it (a measure as rowsOfMeasure counts it).
std::string_view trimSpaces(std::string_view text);

// One bit for each character other than "0" of text[from, from + 16), cut at size: bit i for
// text[from + i]. Most of a chart is "0": with SSE2, sixteen of them are passed with one compare.
inline unsigned noteBitsAt(const char* text, size_t from, size_t size)
{
#if defined(__SSE2__)
    if (from + 16 <= size) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('0')))) & 0xffffu;
    }
#endif
    unsigned bits = 0;
    for (size_t i = 0; i < 16 && from + i < size; ++i)
        bits |= text[from + i] != '0' ? 1u << i : 0u;
    return bits;
}

// Visits every character other than "0" of the measures in row order: visit(measure, rows, row,
// column, rowIndex, kind), with the row within the measure and over all of them. Each measure is
// checked before its notes are visited; false at the first whose length does not fit the width.
template <typename Measures, typename Visit>
bool forEachNote(const Measures& measures, int32_t width, Visit&& visit)
{
    if (width <= 0)
        return measures.empty();
    const size_t rowWidth = static_cast<size_t>(width);
    int64_t rowsBefore = 0;
    for (size_t m = 0; m < measures.size(); ++m) {
        const std::string_view text = trimSpaces(measures[m]);
        const size_t rows = text.size() / rowWidth;
        if (text.empty() || text.size() % rowWidth != 0 || rows > 0x7fffffff)
            return false;
        // A block of sixteen characters is looked at once, and its notes taken from the bits.
        for (size_t block = 0; block < text.size(); block += 16) {
            for (unsigned notes = noteBitsAt(text.data(), block, text.size()); notes != 0; notes &= notes - 1) {
                const size_t at = block + static_cast<size_t>(__builtin_ctz(notes));
                const size_t row = at / rowWidth;
                visit(m, static_cast<int32_t>(rows), static_cast<int32_t>(row), static_cast<int32_t>(at % rowWidth),
                      rowsBefore + static_cast<int64_t>(row), text[at]);
            }
        }
        rowsBefore += static_cast<int64_t>(rows);
    }
    return true;
}

// True when every measure, trimmed, is a whole number of rows of `width` (what forEachNote
// checks before it visits the notes).
bool measuresFitWidth(const std::vector<std::string_view>& measures, int32_t width);

// Every character other than "0" of the measures, in row order, with a row width of `width`.
// False when a measure's length does not fit the width (notes stays partial).
bool notesOfMeasures(const std::vector<std::string>& measures, int32_t width, std::vector<SongNote>& notes);
bool notesOfMeasures(const std::vector<std::string_view>& measures, int32_t width, std::vector<SongNote>& notes);

// Columns of a style's rows, 0 when the style is not known.
int32_t columnsOfStyle(const std::string& style);

// Writes notes (at song beats >= 0, with their column and character) as measures of `width`
// columns: each measure with the fewest rows that put every note on a row, one row per line,
// "," between measures. Returns false when some note had to be moved to the nearest row.
bool writeMeasures(std::vector<SongNote> notes, int32_t width, std::string& out);
