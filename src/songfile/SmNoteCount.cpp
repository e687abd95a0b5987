// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/SmNoteCount.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "chart/NoteKind.h"
#include "songfile/SmNotes.h"

namespace {

size_t countKinds(const char* text, size_t size)
{
    size_t count = 0;
    size_t at = 0;
#if defined(__SSE2__)
    // Most of a chart is "0": sixteen of them are passed with one comparison.
    const __m128i zero = _mm_set1_epi8('0');
    for (; at + 16 <= size; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)) == 0xffff)
            continue;
        // The kinds of noteKindOf, compared all at once.
        const __m128i kinds = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('1')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('2'))),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('4')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('M')))),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('L')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('F'))));
        // A few bits at most: cleared one at a time (a popcount would be a library call here).
        for (auto bits = static_cast<unsigned>(_mm_movemask_epi8(kinds)); bits != 0; bits &= bits - 1)
            ++count;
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
        const int64_t skipped = std::clamp<int64_t>(firstRow - rowsBefore, 0, rows);
        const size_t from = static_cast<size_t>(skipped) * RowWidth;
        count += countKinds(text.data() + from, text.size() - from);
        rowsBefore += rows;
    }
    return count;
}
