// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TypedNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/Numbers.h"

// Converts between typed text and numbers, with "." as the point in both directions. Reading trims
// blanks, takes one sign off by hand and accepts the rest only if it is used up to the last
// character, so "0,5" and "+-5" are refused while "1e3" passes.
std::optional<double> typedDecimal(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    const size_t last = text.find_last_not_of(" \t");
    const char* begin = text.data() + first;
    const char* const end = text.data() + last + 1;
    bool negative = false;
    if (*begin == '+' || *begin == '-') {
        negative = *begin == '-';
        ++begin;
    }
    // from_chars takes no sign of its own here and no "inf" or "nan" is wanted.
    if (begin == end || !(std::isdigit(static_cast<unsigned char>(*begin)) || *begin == '.'))
        return std::nullopt;
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::string decimalText(double value)
{
    // Without the locale: "." whatever the user's settings.
    std::string text;
    for (int decimals = 3; decimals <= 9; ++decimals) {
        // Room for the longest double: 309 digits before the point, nine after it, the point and a
        // sign.
        char digits[400];
        const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
        text.assign(digits, result.ptr);
        // Stops at the first text that reads back as the value: 0.5 gives "0.500" and 0.0625 needs
        // "0.0625". One third never matches and ends with nine decimals.
        if (std::abs(readDecimal(text) - value) <= 1e-12 * std::max(1.0, std::abs(value)))
            break;
    }
    return text;
}
