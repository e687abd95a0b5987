// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three kinds of blank the program tells apart: what a typed number may carry around it
// (spaces and tabs), what the C library's number readers skip (all six ASCII white-space
// characters), and a text that holds nothing else.
#include <string_view>

inline bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }
inline bool isAsciiWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool isBlankText(std::string_view text)
{
    for (char c : text)
        if (!isAsciiWhiteSpace(c))
            return false;
    return true;
}
