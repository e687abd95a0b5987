// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Utf8.h"

// Checks UTF-8 by decoding one sequence at a time; i must lie inside the text, since the lead byte
// is read unchecked. The other two functions walk the text by the lengths returned here and differ
// on 0: validation fails, while cutting steps one byte so that the walk still advances.
size_t utf8SequenceLength(std::string_view text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    unsigned minimum = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        length = 2, minimum = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, minimum = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, minimum = 0x10000;
    else
        return 0;
    if (i + length > text.size())
        return 0;
    // The shift leaves just the lead byte's payload bits: for length 3 the mask is 0x0F.
    unsigned code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // The bytes E0 80 AF decode to 0x2F, below the 0x800 minimum for three bytes, and are refused.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

bool isValidUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const size_t length = utf8SequenceLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string cutAtCharacter(std::string_view text, size_t limit)
{
    if (text.size() <= limit)
        return std::string(text);
    size_t end = 0;
    for (size_t i = 0; i < text.size();) {
        size_t length = utf8SequenceLength(text, i);
        if (length == 0)
            length = 1;
        if (i + length > limit)
            break;
        i += length;
        end = i;
    }
    return std::string(text.substr(0, end));
}
