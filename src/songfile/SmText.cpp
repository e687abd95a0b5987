#include "songfile/SmText.h"

#include <algorithm>
#include <cstring>

#include "base/TextUtils.h"

void SmText::join(std::string_view bytes)
{
    joined_.clear();
    segments_.clear();
    joined_.reserve(bytes.size());
    size_t lineStart = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        lineStart = 3;
    while (lineStart < bytes.size()) {
        const size_t feed = bytes.find('\n', lineStart);
        size_t lineEnd = feed == std::string_view::npos ? bytes.size() : feed;
        if (feed != std::string_view::npos && lineEnd > lineStart && bytes[lineEnd - 1] == '\r')
            --lineEnd;
        std::string_view line = bytes.substr(lineStart, lineEnd - lineStart);
        if (const void* nul = std::memchr(line.data(), '\0', line.size()))
            line = line.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - line.data()));
        if (const size_t comment = line.find("//"); comment != std::string_view::npos)
            line = line.substr(0, comment);
        if (!line.empty()) {
            segments_.push_back({joined_.size(), lineStart});
            joined_.append(line);
        }
        if (feed == std::string_view::npos)
            break;
        lineStart = feed + 1;
    }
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
