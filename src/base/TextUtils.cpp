// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/TextUtils.h"

#include <algorithm>
#include <cstdint>

// Trims, slices, lowercases and splits text byte by byte. The slicing helpers rest on mid, whose
// clamping lets them pass positions outside the text, and the tokenizers share one template,
// cutAtMost. That template appends to the caller's list without clearing it, so repeated calls
// accumulate. Pieces taken as views point into the text, which must outlive them.
std::string trimRight(std::string_view text, std::string_view set)
{
    const size_t last = text.find_last_not_of(set);
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string trimLeft(std::string_view text, std::string_view set)
{
    const size_t first = text.find_first_not_of(set);
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string trim(std::string_view text, std::string_view set) { return trimLeft(trimRight(text, set), set); }

std::string mid(std::string_view text, int64_t first, int64_t last)
{
    const int64_t length = static_cast<int64_t>(text.size());
    first = std::clamp<int64_t>(first, 0, length);
    last = std::clamp<int64_t>(last, 0, length);
    // Leaving on an empty or reversed range also keeps the unsigned length below from wrapping.
    if (first >= last)
        return {};
    return std::string(text.substr(static_cast<size_t>(first), static_cast<size_t>(last - first)));
}

std::string left(std::string_view text, int64_t count) { return mid(text, 0, count); }

std::string toLower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

std::vector<std::string> splitAtFirst(std::string_view text, std::string_view set)
{
    const size_t found = text.find_first_of(set);
    // With p at -1 the two slices need no special case: the first ends before 0 and is empty, the
    // second starts at 0 and is the whole text. "a:b:c" cut at ":" gives "a" and "b:c".
    const int64_t p = found == std::string_view::npos ? -1 : static_cast<int64_t>(found);
    const int64_t length = static_cast<int64_t>(text.size());
    return {mid(text, 0, p), mid(text, p + 1, length)};
}

int32_t tokenize(std::string_view text, std::string_view delimiter, std::vector<std::string>& list)
{
    return tokenizeAtMost(text, delimiter, list, SIZE_MAX);
}

namespace {

template <typename Piece>
int32_t cutAtMost(std::string_view text, std::string_view delimiter, std::vector<Piece>& list, size_t maxPieces)
{
    // The limit is turned into a final list size, counting what the list already holds; the min
    // keeps that sum from wrapping when maxPieces is SIZE_MAX.
    const size_t stopAt = list.size() + std::min(maxPieces, SIZE_MAX - list.size());
    if (delimiter.empty())
        return 0;
    size_t at = text.find(delimiter);
    // Text without a delimiter appends nothing, not even itself, so a caller that wants the whole
    // text must handle a result of 0.
    if (at == std::string_view::npos)
        return 0;
    int32_t count = 0;
    size_t pieceStart = 0;
    while (at != std::string_view::npos) {
        ++count;
        if (at > pieceStart) {
            // The count returned here includes the delimiter just found but none after it, so
            // under a limit it is not the text's total.
            if (list.size() >= stopAt)
                return count;
            list.emplace_back(text.substr(pieceStart, at - pieceStart));
        }
        pieceStart = at + delimiter.size();
        // "a,,b" cut at "," gives "a" and ",b" with a count of 1, because the search skips the
        // second comma.
        const size_t resume = pieceStart + 1;
        at = resume > text.size() ? std::string_view::npos : text.find(delimiter, resume);
    }
    if (pieceStart < text.size() && list.size() < stopAt)
        list.emplace_back(text.substr(pieceStart));
    return count;
}

}  // namespace

int32_t tokenizeAtMost(std::string_view text, std::string_view delimiter, std::vector<std::string>& list,
                       size_t maxPieces)
{
    return cutAtMost(text, delimiter, list, maxPieces);
}

int32_t tokenizeAtMost(std::string_view text, std::string_view delimiter, std::vector<std::string_view>& list,
                       size_t maxPieces)
{
    return cutAtMost(text, delimiter, list, maxPieces);
}

std::vector<std::string> chop(std::string_view text, int32_t n)
{
    std::vector<std::string> pieces;
    // Testing n first guards both the cast and the division; the length test makes each piece at
    // least one byte wide. Ten bytes with n = 4 give four pieces of 2 and drop the last two.
    if (n <= 0 || text.size() < static_cast<size_t>(n))
        return pieces;
    const size_t width = text.size() / static_cast<size_t>(n);
    pieces.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        pieces.emplace_back(text.substr(static_cast<size_t>(i) * width, width));
    return pieces;
}
