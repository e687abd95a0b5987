// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/SmNoteCount.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "chart/NoteKind.h"
#include "songfile/SmNotes.h"

namespace {

// The sixteen-character loop and the tail loop must accept the same characters: a kind added to
// noteKindOf but not here would count or not depending on its position.
size_t countKinds(const char* text, size_t size)
{
    size_t count = 0;
    size_t at = 0;
#if defined(__SSE2__)
    // The kinds of noteKindOf, compared sixteen characters at a time and counted in a byte
    // counter per lane, emptied into the total before it can wrap: no branch waits on where the
    // notes fall.
    const __m128i tap = _mm_set1_epi8('1');
    const __m128i hold = _mm_set1_epi8('2');
    const __m128i roll = _mm_set1_epi8('4');
    const __m128i mine = _mm_set1_epi8('M');
    const __m128i lift = _mm_set1_epi8('L');
    const __m128i fake = _mm_set1_epi8('F');
    while (at + 16 <= size) {
        __m128i counts = _mm_setzero_si128();
        // A lane gains at most one per block, so 255 blocks just fit a byte.
        for (int block = 0; block < 255 && at + 16 <= size; ++block, at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
            const __m128i kinds = _mm_or_si128(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, tap), _mm_cmpeq_epi8(bytes, hold)),
                             _mm_or_si128(_mm_cmpeq_epi8(bytes, roll), _mm_cmpeq_epi8(bytes, mine))),
                _mm_or_si128(_mm_cmpeq_epi8(bytes, lift), _mm_cmpeq_epi8(bytes, fake)));
            // A match is 0xFF, which is -1, so subtracting it adds one.
            counts = _mm_sub_epi8(counts, kinds);
        }
        // Adds the lanes up in two halves of eight, each at most 8 * 255 = 2040, so the low 16
        // bits of each half hold its whole sum.
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; at < size; ++at)
        count += noteKindOf(text[at]) ? 1 : 0;
    return count;
}

}  // namespace

size_t countArrowNotes(const std::vector<std::string_view>& measures, int64_t firstRow)
{
    constexpr size_t RowWidth = 4;
    size_t count = 0;
    int64_t rowsBefore = 0;
    for (std::string_view measure : measures) {
        const std::string_view text = trimSpaces(measure);
        const auto rows = static_cast<int64_t>(text.size() / RowWidth);
        // With firstRow 6 and measures of 4 and 8 rows, the first skips all 4 and the second skips
        // 2, so counting starts at its character 8. Later measures give a negative difference,
        // held at 0.
        const int64_t skipped = std::clamp<int64_t>(firstRow - rowsBefore, 0, rows);
        const size_t from = static_cast<size_t>(skipped) * RowWidth;
        count += countKinds(text.data() + from, text.size() - from);
        // Skipped rows count as well, since firstRow runs over all the measures.
        rowsBefore += rows;
    }
    return count;
}
