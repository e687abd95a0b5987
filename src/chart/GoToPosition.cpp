// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a typed position strictly: a text that is not a position is refused rather than read
// as 0, so a typing slip never sends the cursor to the start of the song.
#include "chart/GoToPosition.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace {

std::string trimmed(const std::string& text)
{
    // The unsigned char casts matter because isspace is undefined for a negative char. A text of
    // nothing but spaces ends with first equal to last and comes back empty.
    size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

// Digits only, at most nine of them so the value fits with room to spare.
std::optional<int64_t> digitsValue(const std::string& field)
{
    // An empty field is refused here, so "0::30:250" does not pass as zero minutes.
    if (field.empty() || field.size() > 9)
        return std::nullopt;
    int64_t value = 0;
    for (char c : field) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Position stays 0, which is also a valid position, so a caller has to look at ok first.
GoToResult refused(std::string problem) { return GoToResult{false, 0, std::move(problem)}; }

GoToResult accepted(int64_t position)
{
    // The range is that of uint32_t, 0 to 4294967295, tested while the value is still 64 bits wide
    // so that nothing wraps in the cast.
    if (position < 0 || position > static_cast<int64_t>(std::numeric_limits<uint32_t>::max()))
        return refused("That position is outside the music.");
    return GoToResult{true, static_cast<uint32_t>(position), {}};
}

GoToResult readSamples(const std::string& text)
{
    const std::string field = trimmed(text);
    // Ten digits hold the largest uint32_t; a bigger ten-digit number still fits value and is
    // refused by accepted. Leading zeros count towards the ten.
    if (field.empty() || field.size() > 10)
        return refused("Type a sample position: digits only.");
    int64_t value = 0;
    for (char c : field) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return refused("Type a sample position: digits only.");
        value = value * 10 + (c - '0');
    }
    return accepted(value);
}

// "h:mm:ss:mmm", the form the status bar shows; minutes and seconds below 60, msec below 1000.
GoToResult readNormalTime(const std::string& text)
{
    const char* form = "Type the time as hours:mins:secs:msec, for example 0:01:30:250.";
    std::vector<std::string> fields(1);
    // Only the outer spaces are trimmed; a space beside a colon stays in its field and gets the
    // text refused.
    for (char c : trimmed(text)) {
        if (c == ':')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    if (fields.size() != 4)
        return refused(form);
    int64_t value[4];
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<int64_t> v = digitsValue(fields[i]);
        if (!v)
            return refused(form);
        value[i] = *v;
    }
    if (value[1] >= 60 || value[2] >= 60 || value[3] >= 1000)
        return refused("Minutes and seconds run to 59, milliseconds to 999.");
    // For 0:01:30:250 this is 90 seconds, or 3969000 samples at 44100 per second; 250 ms add
    // 11025, giving 3980025.
    const int64_t seconds = (value[0] * 60 + value[1]) * 60 + value[2];
    // Whole seconds may reach 97391; in that last second the milliseconds can still pass the
    // limit, which accepted catches.
    if (seconds > std::numeric_limits<uint32_t>::max() / SampleRate)
        return refused("That position is outside the music.");
    // Milliseconds to samples as the music player converts them: ms x 44.1, truncated.
    const auto fromMilliseconds = static_cast<int64_t>(std::trunc(static_cast<double>(value[3]) * 44.1));
    return accepted(seconds * SampleRate + fromMilliseconds);
}

GoToResult readBeats(const std::string& text, const BeatGrid& grid)
{
    const std::string field = trimmed(text);
    const char* form = "Type a beat number such as 12.5.";
    if (field.empty())
        return refused(form);
    bool point = false, digit = false;
    for (char c : field) {
        if (c == '.' && !point)
            point = true;
        else if (std::isdigit(static_cast<unsigned char>(c)))
            digit = true;
        else
            return refused(form);
    }
    // A lone "." has no digit and is refused, while ".5" and "12." are read.
    if (!digit || field.size() > 24)
        return refused(form);
    // Only digits and one point get this far, so strtod never sees a sign, an exponent, "inf" or
    // "nan".
    const double beat = std::strtod(field.c_str(), nullptr);
    const std::optional<int64_t> target = beatgrid::seekTargetOfBeat(grid, beat);
    // Since beat is always a number here, an empty result can only mean too few markers.
    if (!target)
        return refused("Beat positions need at least two beat markers.");
    return accepted(*target);
}

}  // namespace

GoToResult readGoToPosition(GoToBox box, const std::string& text, const BeatGrid& grid)
{
    switch (box) {
    case GoToBox::Samples: return readSamples(text);
    case GoToBox::NormalTime: return readNormalTime(text);
    case GoToBox::Beats: return readBeats(text, grid);
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a new box is not handled.
    return refused("Unknown box.");
}
