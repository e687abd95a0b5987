// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/Blanks.h"

namespace {
// Reads numbers from text and writes them back through from_chars and to_chars, which ignore the
// locale. Both readers step over blanks and sign with one helper, work on the unsigned digits and
// apply the sign last. No failure reaches the caller: text without a number reads as 0, and the
// formatters write an infinity or NaN as 0.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Leading blanks and an optional sign, as the C library's number readers take them; i ends at
// the first digit. True for a minus sign.
bool skipBlanksAndSign(std::string_view text, size_t& i)
{
    while (i < text.size() && isAsciiWhiteSpace(text[i]))
        ++i;
    // Just one sign is taken: "+-5" leaves i at the "-", where both readers find no digit and
    // return 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return text[i++] == '-';
    return false;
}
}

double readDecimal(std::string_view text)
{
    size_t i = 0;
    const bool negative = skipBlanksAndSign(text, i);
    const size_t numberStart = i;
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    // Digits on either side of the point are enough, so "5." and ".5" are numbers and a lone "."
    // is not.
    if (i < text.size() && text[i] == '.') {
        size_t j = i + 1;
        while (j < text.size() && isDigit(text[j]))
            ++j, ++digits;
        if (digits > 0)
            i = j;
    }
    if (digits == 0)
        return 0.0;
    // An exponent counts only when a digit follows; "2e+" reads as 2.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    // from_chars takes no "+" and reads the sign apart, so convert the unsigned part.
    const char* first = text.data() + numberStart;
    const char* last = text.data() + i;
    double value = 0.0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // On a range error from_chars leaves value untouched and does not tell too large from too
    // small.
    if (result.ec == std::errc::result_out_of_range) {
        // Decide between overflow and underflow by the decimal exponent of the text.
        const std::string_view number(first, static_cast<size_t>(last - first));
        const size_t e = number.find_first_of("eE");
        const std::string_view mantissa = number.substr(0, e);
        int64_t exponent = 0;
        if (e != std::string_view::npos) {
            std::string_view expText = number.substr(e + 1);
            bool expNegative = false;
            if (!expText.empty() && (expText[0] == '+' || expText[0] == '-')) {
                expNegative = expText[0] == '-';
                expText.remove_prefix(1);
            }
            for (char c : expText) {
                exponent = exponent * 10 + (c - '0');
                // Stopping here keeps a long run of exponent digits from overflowing the 64-bit
                // integer.
                if (exponent > 100000)
                    break;
            }
            if (expNegative)
                exponent = -exponent;
        }
        // Position of the first non-zero digit relative to the point.
        int64_t magnitude = 0;
        const size_t point = mantissa.find('.');
        const size_t intDigits = point == std::string_view::npos ? mantissa.size() : point;
        size_t firstNonZero = mantissa.find_first_not_of("0.");
        if (firstNonZero == std::string_view::npos)
            value = 0.0;
        else {
            // The mantissa is taken as 0.d... times ten to the magnitude: "123.4" gives 3 and
            // "0.001" gives -2. So "1e400" sums to 401 and becomes infinity, while "0.001e-400"
            // sums to -402 and becomes 0.
            magnitude = firstNonZero < intDigits ? static_cast<int64_t>(intDigits - firstNonZero)
                                                 : -static_cast<int64_t>(firstNonZero - intDigits - 1);
            value = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        }
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    // "-0" therefore gives a negative zero, but a "-" without digits has already returned a
    // positive one.
    return negative ? -value : value;
}

int32_t readInteger(std::string_view text)
{
    size_t i = 0;
    const bool negative = skipBlanksAndSign(text, i);
    int64_t value = 0;
    while (i < text.size() && isDigit(text[i])) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at 2^32 keeps the next multiplication within 64 bits and still lies
        // outside the 32-bit range for either sign, so the clamps below catch it: "99999999999"
        // ends as 2147483647.
        if (value > int64_t(1) << 32)
            value = int64_t(1) << 32;
        ++i;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

std::string formatFixed3(double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    // The largest double has 309 integer digits; with sign, point and three decimals that is 314
    // characters, so to_chars cannot run out of room.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return std::string(buffer, result.ptr);
}

std::string formatGeneral6(double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}
