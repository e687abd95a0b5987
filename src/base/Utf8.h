// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8 as the program checks it: well-formed sequences only (no overlong forms, no surrogates,
// nothing above U+10FFFF).
#include <cstddef>
#include <string>
#include <string_view>

// Length of the UTF-8 sequence starting at i, or 0 when the bytes there are not one.
size_t utf8SequenceLength(std::string_view text, size_t i);
bool isValidUtf8(std::string_view text);
// The longest start of text that is at most limit bytes and does not cut a character (a byte
// that starts no sequence counts as one character).
std::string cutAtCharacter(std::string_view text, size_t limit);
