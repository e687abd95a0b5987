// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers in song files and dialogs, always with "." as the decimal point whatever the locale.
#include <cstdint>
#include <string>
#include <string_view>

// Skips leading white space, then converts the longest prefix of the form sign, digits, point,
// digits, exponent; 0 without such a prefix. The rest of the text is ignored. Too large a value
// gives an infinity of its sign, as the C library does.
double readDecimal(std::string_view text);
// Leading white space, an optional sign and digits up to the first other character; 0 without
// digits; clamped to 32 bits.
int32_t readInteger(std::string_view text);
// "%.3f": fixed notation with three decimals; a negative zero keeps its sign.
std::string formatFixed3(double value);
// What a default-formatted output stream writes: six significant digits, exponent notation only
// for exponents below -4 or from 6 on, trailing zeros dropped (120, 133.333, 1e+06).
std::string formatGeneral6(double value);
