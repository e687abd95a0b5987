// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DialogNumbers.h"

#include <cmath>

#include "base/Blanks.h"
#include "base/Numbers.h"

// Turns text typed into dialogs into numbers. One reader falls back to 0, the other to nullopt, so
// only the second lets a caller tell bad input from a typed zero.
double dialogNumber(const std::string& text)
{
    const double value = readDecimal(text);
    return std::isfinite(value) ? value : 0.0;
}

std::optional<uint32_t> dialogUnsigned(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && isSpaceOrTab(text[first]))
        ++first;
    while (last > first && isSpaceOrTab(text[last - 1]))
        --last;
    if (first == last)
        return std::nullopt;
    uint64_t value = 0;
    for (size_t i = first; i < last; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit value cannot wrap however long the text is;
        // 4294967296 is refused at its last digit.
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}
