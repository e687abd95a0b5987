// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/SmText.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/TextUtils.h"
#include "songfile/SmEscapes.h"

namespace {

bool isSpecial(char c) { return c == '\n' || c == '\0' || c == '/' || c == ';' || c == '\\'; }

// Copies text bytes from data[at] to out[written] up to the next byte the join must look at (a
// line feed, a NUL, a "/", a ";" or a backslash), and returns its index (size when there is none). Sixteen
// bytes at a time where SSE2 is there: most lines of a chart are four to six bytes long.
size_t copyToSpecial(const char* data, size_t at, size_t size, char* out, size_t& written)
{
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i semicolon = _mm_set1_epi8(';');
    const __m128i backslash = _mm_set1_epi8('\\');
    // written never passes at, so the sixteen bytes stored stay inside out (as long as data).
    while (at + 16 <= size) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + written), bytes);
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, feed), _mm_cmpeq_epi8(bytes, nul)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, slash), _mm_cmpeq_epi8(bytes, semicolon)));
        const int mask = _mm_movemask_epi8(_mm_or_si128(special, _mm_cmpeq_epi8(bytes, backslash)));
        if (mask != 0) {
            const auto count = static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
            written += count;
            return at + count;
        }
        written += 16;
        at += 16;
    }
#endif
    while (at < size && !isSpecial(data[at]))
        out[written++] = data[at++];
    return at;
}

}  // namespace

void SmText::join(std::string_view bytes)
{
    segments_.clear();
    // Written in place and cut to length at the end: the joined text is never longer.
    joined_.reset();
    joined_.reset(new char[bytes.size() + 1]);
    joinedSize_ = 0;
    char* const out = joined_.get();
    const char* const data = bytes.data();
    const size_t size = bytes.size();
    size_t written = 0;
    size_t lineStart = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    size_t lineOut = 0;  // where the current line's text starts in the joined text
    bool inText = true;  // false from a NUL or "//" to the end of the line
    bool hasSemicolon = false;
    // Every ";" of the joined text is written below, one at a time: plain blocks hold none.
    size_t semicolons = 0;
    // Where a line lies in the file matters only at the ends of statements: a line is recorded
    // when it holds a ";", starts just after one, or is the first or the last line of text.
    size_t lastOut = 0;
    size_t lastStart = 0;
    bool lastRecorded = true;
    auto endLine = [&](size_t feed) {
        // A carriage return just before the line feed is not part of the line.
        if (inText && feed > lineStart && data[feed - 1] == '\r')
            --written;
        if (written > lineOut) {
            lastOut = lineOut;
            lastStart = lineStart;
            lastRecorded = hasSemicolon || segments_.empty() || (lineOut > 0 && out[lineOut - 1] == ';');
            if (lastRecorded)
                segments_.push_back({static_cast<uint32_t>(lineOut), static_cast<uint32_t>(lineStart)});
        }
        lineStart = feed + 1;
        lineOut = written;
        inText = true;
        hasSemicolon = false;
    };
    size_t at = lineStart;
#if defined(__SSE2__)
    // Blocks of sixteen bytes whose only special bytes are line feeds (most of a chart) are
    // joined with one look at the block: each line's text is copied by a load and a store that
    // wait on nothing but this block's mask, not on the line before. Thirty-two bytes of room
    // keep the loads and stores of the lines inside both buffers.
    // The state of the join is worked on in copies of its own: the bytes stored through `out`
    // could be any variable to the compiler, which would otherwise read each one again after
    // every line. Inside such a block every line is text (a NUL or "//" would have stopped it).
    auto joinPlainBlocks = [&] {
        const __m128i feed = _mm_set1_epi8('\n');
        const __m128i nul = _mm_setzero_si128();
        const __m128i slash = _mm_set1_epi8('/');
        const __m128i semicolon = _mm_set1_epi8(';');
        const __m128i backslash = _mm_set1_epi8('\\');
        size_t w = written;
        size_t start = lineStart;
        size_t lineAt = lineOut;
        size_t lineEndedOut = lastOut;
        size_t lineEndedStart = lastStart;
        bool recorded = lastRecorded;
        bool semicolonInLine = hasSemicolon;
        bool noSegments = segments_.empty();
        size_t pos = at;
        while (pos + 32 <= size) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
            const __m128i others =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, nul), _mm_cmpeq_epi8(bytes, slash)),
                             _mm_or_si128(_mm_cmpeq_epi8(bytes, semicolon), _mm_cmpeq_epi8(bytes, backslash)));
            if (_mm_movemask_epi8(others) != 0)
                break;
            auto feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)));
            size_t from = pos;
            while (feeds != 0) {
                const size_t end = pos + static_cast<size_t>(__builtin_ctz(feeds));
                feeds &= feeds - 1;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + w),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from)));
                w += end - from;
                // endLine, for a line of text.
                if (end > start && data[end - 1] == '\r')
                    --w;
                if (w > lineAt) {
                    lineEndedOut = lineAt;
                    lineEndedStart = start;
                    recorded = semicolonInLine || noSegments || (lineAt > 0 && out[lineAt - 1] == ';');
                    if (recorded) {
                        segments_.push_back({static_cast<uint32_t>(lineAt), static_cast<uint32_t>(start)});
                        noSegments = false;
                    }
                }
                start = end + 1;
                lineAt = w;
                semicolonInLine = false;
                from = end + 1;
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + w),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from)));
            w += pos + 16 - from;
            pos += 16;
        }
        at = pos;
        written = w;
        lineStart = start;
        lineOut = lineAt;
        lastOut = lineEndedOut;
        lastStart = lineEndedStart;
        lastRecorded = recorded;
        hasSemicolon = semicolonInLine;
    };
#endif
    while (at < size) {
        if (!inText) {
            const void* feed = std::memchr(data + at, '\n', size - at);
            if (!feed)
                break;
            at = static_cast<size_t>(static_cast<const char*>(feed) - data);
            endLine(at);
            ++at;
            continue;
        }
#if defined(__SSE2__)
        joinPlainBlocks();
#endif
        at = copyToSpecial(data, at, size, out, written);
        if (at == size)
            break;
        const char c = data[at];
        if (c == '\n') {
            endLine(at);
            ++at;
        } else if (c == '\0') {
            inText = false;
            ++at;
        } else if (c == '/' && at + 1 < size && data[at + 1] == '/') {
            inText = false;
            at += 2;
        } else if (c == '\\') {
            // A backslash takes the next character of its line literally: the pair is copied
            // whole, so no comment or line rule sees the second one. With nothing after it on its
            // line it escapes the line's end, which the join drops, and goes with it.
            const size_t next = at + 1;
            const bool endsLine = next == size || data[next] == '\n' || data[next] == '\0' ||
                                  (data[next] == '\r' && next + 1 < size && data[next + 1] == '\n');
            if (endsLine) {
                ++at;
            } else {
                hasSemicolon = hasSemicolon || data[next] == ';';
                semicolons += data[next] == ';' ? 1 : 0;
                out[written++] = c;
                out[written++] = data[next];
                at += 2;
            }
        } else {
            hasSemicolon = hasSemicolon || c == ';';
            semicolons += c == ';' ? 1 : 0;
            out[written++] = c;
            ++at;
        }
    }
    // The last line, without a line feed: a carriage return at its end stays.
    if (written > lineOut) {
        lastOut = lineOut;
        lastStart = lineStart;
        lastRecorded = false;
    }
    if (!lastRecorded && (segments_.empty() || segments_.back().joinedStart < lastOut))
        segments_.push_back({static_cast<uint32_t>(lastOut), static_cast<uint32_t>(lastStart)});
    joinedSize_ = written;
    semicolons_ = semicolons;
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
    std::vector<SmStatement> result;
    forEachStatement([&](const SmStatement& statement) {
        result.push_back(statement);
        return true;
    });
    return result;
}

bool SmText::forEachStatement(const std::function<bool(const SmStatement&)>& visit) const
{
    // The same cut as tokenize(joined, ";"), keeping where each piece lies; an escaped ";" or
    // ":" cuts nothing.
    const std::string_view text = joined();
    size_t at = findUnescaped(text, ';');
    if (at == std::string_view::npos)
        return true;
    bool going = true;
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
        const size_t colon = findUnescaped(piece, ':');
        if (colon == std::string_view::npos) {
            statement.value = piece;
        } else {
            statement.tag = piece.substr(0, colon);
            statement.value = piece.substr(colon + 1);
        }
        statement.rawBegin = std::min(lead, rawOffset(begin));
        statement.rawEnd = rawEnd;
        going = visit(statement);
    };
    while (at != std::string_view::npos && going) {
        addPiece(pieceStart, at, rawOffset(at));
        pieceStart = at + 1;
        at = pieceStart + 1 > text.size() ? std::string_view::npos : findUnescaped(text, ';', pieceStart + 1);
    }
    if (pieceStart < text.size() && going)
        addPiece(pieceStart, text.size(), rawOffset(text.size() - 1) + 1);
    return going;
}
