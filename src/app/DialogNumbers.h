// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers typed into dialogs. "." is always the decimal point, whatever the locale.
#include <cstdint>
#include <optional>
#include <string>

// The number at the start of the text (blanks, sign, digits, fraction, exponent); 0 without one,
// and 0 for a result that is not finite.
double dialogNumber(const std::string& text);
// An unsigned field: blanks around the number allowed, digits only, at most 4294967295.
std::optional<uint32_t> dialogUnsigned(const std::string& text);
