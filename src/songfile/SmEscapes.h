// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Backslash escapes in song files, as the games read them: a "\" takes the character after it
// literally, so "\;" and "\:" are part of a text and "\\" is one backslash. The join keeps each
// pair whole (a "\" with nothing after it on its line is dropped with the line's end); the
// cutters skip escaped characters, and the reader resolves the pairs of every value it takes.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The index of the first `c` at or after `from` that no backslash escapes; npos without one.
// `text` is joined text, where every "\" starts a pair.
size_t findUnescaped(std::string_view text, char c, size_t from = 0);

// tokenizeAtMost's cut at a one-character delimiter (non-empty pieces, the search resuming one
// character after each delimiter), with escaped delimiters left inside their piece.
void cutAtUnescaped(std::string_view text, char delimiter, std::vector<std::string_view>& pieces, size_t maxPieces);

// The text a value stands for: each "\x" becomes "x".
std::string resolveEscapes(std::string_view value);

// A text written as a statement's value: "\" and ";" escaped, and ":" with `colons` (the games
// cut a value at every ":", this reader only at the first; "#DISPLAYBPM:120:180;" means a range).
// "//" is kept from starting a comment by the writer's line break.
std::string escapeStatementText(std::string_view text, bool colons);
// A text written as a field of a "#NOTES" section: ":" escaped too, except one at the very start,
// which the field's separator leaves in the field when written right after it, and the second
// "/" of "//", which would start a comment.
std::string escapeFieldText(std::string_view text);
