// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A number typed into a timing dialog: the whole text must be one decimal number ("." as the
// point, blanks around it allowed), finite; anything else is no number, so it can be refused.
#include <optional>
#include <string>

std::optional<double> typedDecimal(const std::string& text);
// The value with three decimals, or more (up to nine) when three would not give it back.
std::string decimalText(double value);
