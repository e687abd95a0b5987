#include "songfile/SmText.h"

#include <algorithm>
#include <cstring>

#include "base/TextUtils.h"

void SmText::join(std::string_view bytes)
{
    joined_.clear();
    segments_.clear();
    // Written in place and cut to length at the end: the joined text is never longer. Each byte
    // is looked at once: the scan for the line's end also finds where its text ends (a NUL or
    // "//") and copies it.
    joined_.resize(bytes.size());
    segments_.reserve(bytes.size() / 16);
    char* const out = joined_.data();
    const char* const data = bytes.data();
    const size_t size = bytes.size();
    size_t written = 0;
    size_t lineStart = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (lineStart < size) {
        size_t at = lineStart;
        size_t textEnd = std::string_view::npos;
        char* const lineOut = out + written;
        for (; at < size; ++at) {
            const char c = data[at];
            if (c == '\n')
                break;
            if (textEnd == std::string_view::npos) {
                if (c == '\0' || (c == '/' && at + 1 < size && data[at + 1] == '/'))
                    textEnd = at;
                else
                    lineOut[at - lineStart] = c; // never past `at`: the joined text trails the file
            }
        }
        const bool hasFeed = at < size;
        size_t lineEnd = at;
        if (hasFeed && lineEnd > lineStart && data[lineEnd - 1] == '\r')
            --lineEnd;
        const size_t length = std::min(textEnd, lineEnd) - lineStart;
        if (length > 0) {
            segments_.push_back({static_cast<uint32_t>(written), static_cast<uint32_t>(lineStart)});
            written += length;
        }
        if (!hasFeed)
            break;
        lineStart = at + 1;
    }
    joined_.resize(written);
}

size_t SmText::rawOffset(size_t joinedIndex) const
{
    if (segments_.empty())
        return 0;
    auto after = std::upper_bound(segments_.begin(), segments_.end(), joinedIndex,
                                  [](size_t index, const Segment& s) { return index < s.joinedStart; });
    if (after == segments_.begin())
        return segments_.front().fileStart;
    const Segment& segment = *(after - 1);
    return segment.fileStart + (joinedIndex - segment.joinedStart);
}

std::vector<SmStatement> SmText::statements() const
{
    // The same cut as tokenize(joined, ";"), keeping where each piece lies.
    std::vector<SmStatement> result;
    const std::string_view text = joined_;
    size_t at = text.find(';');
    if (at == std::string_view::npos)
        return result;
    size_t pieceStart = 0;
    // A statement's bytes run from just after the previous ";" (so comment lines before it
    // travel with it) to its own ";", line breaks at the start left out.
    size_t leadStart = segments_.empty() ? 0 : segments_.front().fileStart;
    auto addPiece = [&](size_t begin, size_t end, size_t rawEnd) {
        const size_t lead = leadStart;
        if (end < text.size())
            leadStart = rawOffset(end) + 1;
        if (end <= begin)
            return;
        const std::string_view piece = text.substr(begin, end - begin);
        SmStatement statement;
        const size_t colon = piece.find(':');
        if (colon == std::string_view::npos) {
            statement.value = std::string(piece);
        } else {
            statement.tag = std::string(piece.substr(0, colon));
            statement.value = std::string(piece.substr(colon + 1));
        }
        statement.rawBegin = std::min(lead, rawOffset(begin));
        statement.rawEnd = rawEnd;
        result.push_back(std::move(statement));
    };
    while (at != std::string_view::npos) {
        addPiece(pieceStart, at, rawOffset(at));
        pieceStart = at + 1;
        at = pieceStart + 1 > text.size() ? std::string_view::npos : text.find(';', pieceStart + 1);
    }
    if (pieceStart < text.size())
        addPiece(pieceStart, text.size(), rawOffset(text.size() - 1) + 1);
    return result;
}
