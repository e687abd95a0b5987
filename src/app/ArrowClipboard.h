// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clipboard's form of copied arrows: the measure rows of a song file's notes (four columns,
// "," between measures), so a chart maker can read them and paste them into a song file. The
// first row is the start of the copied range; a comment line in front gives the range's length.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ClipArrow {
    double offset = 0.0; // beats from the start of the range
    int32_t column = 0;
};

struct ClipArrows {
    std::vector<ClipArrow> arrows;
    // The beats the range covers, from its first row to its last (0 for one row).
    double length = 0.0;
};

std::string clipText(const ClipArrows& clip);
// Nothing when the text holds no measure rows of four columns. Rows may be written with any
// line breaks; "//" comments and a closing ";" are allowed; holds' heads count as arrows, and
// every other note (tails, mines, rolls) is left out.
std::optional<ClipArrows> parseClipText(const std::string& text);
