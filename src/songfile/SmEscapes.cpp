// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/SmEscapes.h"

namespace {

// A character is escaped when an odd number of backslashes stands right before it: pairs start
// afresh after every other character.
bool isEscaped(std::string_view text, size_t at)
{
    // In "\\\;" the first two backslashes pair up and the third escapes the ";"; in "\\;" the ";"
    // stands bare.
    size_t backslashes = 0;
    while (at > backslashes && text[at - backslashes - 1] == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

std::string escaped(std::string_view text, std::string_view special, bool fieldRules)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The input is examined, not the output, so "///" becomes "/\/\/".
        const bool secondSlash = fieldRules && c == '/' && i > 0 && text[i - 1] == '/';
        if (secondSlash || (special.find(c) != std::string_view::npos && !(fieldRules && i == 0 && c == ':')))
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

size_t findUnescaped(std::string_view text, char c, size_t from)
{
    for (size_t at = text.find(c, from); at != std::string_view::npos; at = text.find(c, at + 1))
        if (!isEscaped(text, at))
            return at;
    return std::string_view::npos;
}

void cutAtUnescaped(std::string_view text, char delimiter, std::vector<std::string_view>& pieces, size_t maxPieces)
{
    // The limit counts the pieces this call adds, on top of those already in the list.
    const size_t stopAt = pieces.size() + maxPieces;
    size_t at = findUnescaped(text, delimiter);
    // Text without a bare delimiter adds no piece, not even itself.
    if (at == std::string_view::npos)
        return;
    size_t pieceStart = 0;
    while (at != std::string_view::npos) {
        if (at > pieceStart) {
            if (pieces.size() >= stopAt)
                return;
            pieces.push_back(text.substr(pieceStart, at - pieceStart));
        }
        pieceStart = at + 1;
        // The character right after a delimiter is never taken as one: "a::b:c" cut at ":" gives
        // "a", ":b", "c". This is why escapeFieldText can leave a leading ":" bare.
        at = pieceStart + 1 > text.size() ? std::string_view::npos : findUnescaped(text, delimiter, pieceStart + 1);
    }
    if (pieceStart < text.size() && pieces.size() < stopAt)
        pieces.push_back(text.substr(pieceStart));
}

std::string resolveEscapes(std::string_view value)
{
    std::string text;
    text.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // Stepping past the backslash takes the next character unexamined, so "\\;" becomes "\;"
        // and not ";". A lone backslash at the end stays.
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        text += value[i];
    }
    return text;
}

std::string escapeStatementText(std::string_view text, bool colons)
{
    return escaped(text, colons ? "\\;:" : "\\;", false);
}

std::string escapeFieldText(std::string_view text) { return escaped(text, "\\;:", true); }
