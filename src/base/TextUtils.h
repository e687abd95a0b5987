// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Byte-text helpers the song reader uses to cut a file into statements, fields, items, measures
// and rows. Their rules for empty pieces and adjacent delimiters decide how irregular files read,
// so they are exact: positions are signed character indexes, -1 for none.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::string trimRight(std::string_view text, std::string_view set);
std::string trimLeft(std::string_view text, std::string_view set);
std::string trim(std::string_view text, std::string_view set);
// Characters first .. last-1; both ends are clamped to 0..length independently.
std::string mid(std::string_view text, int64_t first, int64_t last);
std::string left(std::string_view text, int64_t count);
// Only A..Z change.
std::string toLower(std::string_view text);
// Exactly two texts around the first character found in set; [empty, whole] without one.
std::vector<std::string> splitAtFirst(std::string_view text, std::string_view set);
// Appends the non-empty pieces between delimiters to list and returns the number of delimiters
// found. The search resumes one character after each delimiter's end, so a delimiter right
// after another is not found and stays inside the next piece.
int32_t tokenize(std::string_view text, std::string_view delimiter, std::vector<std::string>& list);
// The same cut, stopping once `maxPieces` pieces were appended: the first pieces of a hostile
// text cost no more than those.
int32_t tokenizeAtMost(std::string_view text, std::string_view delimiter, std::vector<std::string>& list,
                       size_t maxPieces);
// The same pieces as views into text, for readers that need not copy them.
int32_t tokenizeAtMost(std::string_view text, std::string_view delimiter, std::vector<std::string_view>& list,
                       size_t maxPieces);
// n pieces of length / n characters from the start; the rest is dropped. Empty unless
// n > 0 and length >= n.
std::vector<std::string> chop(std::string_view text, int32_t n);
