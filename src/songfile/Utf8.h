#pragma once
// The one rule for what counts as UTF-8 in texts from files and users: well-formed sequences of
// one to four bytes, no overlong forms, no surrogates (U+D800..U+DFFF), nothing above U+10FFFF.
#include <cstddef>
#include <string>

// Length of the well-formed sequence starting at byte i, or 0 when the bytes there are not one.
size_t utf8SequenceLength(const std::string& text, size_t i);
bool isValidUtf8(const std::string& text);
