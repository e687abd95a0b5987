#include "songfile/SmText.h"

#include <algorithm>
#include <cstring>

#include "base/TextUtils.h"

namespace {

// The end of a line's text: its first NUL byte or the first "//", whichever comes first; one
// pass over the few bytes of a typical line.
size_t lineTextEnd(const char* line, size_t length)
{
    for (size_t at = 0; at < length; ++at) {
        const char c = line[at];
        if (c == '\0' || (c == '/' && at + 1 < length && line[at + 1] == '/'))
            return at;
    }
    return length;
}

}  // namespace

void SmText::join(std::string_view bytes)
{
    joined_.clear();
    segments_.clear();
    // Written in place and cut to length at the end: the joined text is never longer.
    joined_.resize(bytes.size());
    char* const out = joined_.data();
    size_t written = 0;
    size_t lineStart = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        lineStart = 3;
    const char* const data = bytes.data();
    while (lineStart < bytes.size()) {
        const void* feedAt = std::memchr(data + lineStart, '\n', bytes.size() - lineStart);
        const bool hasFeed = feedAt != nullptr;
        const size_t feed = hasFeed ? static_cast<size_t>(static_cast<const char*>(feedAt) - data) : bytes.size();
        size_t lineEnd = feed;
        if (hasFeed && lineEnd > lineStart && data[lineEnd - 1] == '\r')
            --lineEnd;
        const size_t length = lineTextEnd(data + lineStart, lineEnd - lineStart);
        if (length > 0) {
            segments_.push_back({written, lineStart});
            std::memcpy(out + written, data + lineStart, length);
            written += length;
        }
        if (!hasFeed)
            break;
        lineStart = feed + 1;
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
