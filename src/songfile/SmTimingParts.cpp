// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/SmTimingParts.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "base/Types.h"

namespace smtiming {

thread_local LandingRule landing;

double tempoOf(int64_t samples) { return 60.0 / (static_cast<double>(samples) / SamplesPerSecond); }

bool landsOn(double position, int64_t target)
{
    const double t = static_cast<double>(target);
    return position >= t + landing.low && position < t + landing.high;
}

double readBack(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::string fixedText(double value, int decimals)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string generalText(double value, int digits)
{
    // Plain decimals however large or small the value: the games and other tools read no
    // exponent. The scientific form, rounded to the digits, tells how many decimals they need.
    char buffer[512];
    const auto scientific =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
    const std::string_view written(buffer, static_cast<size_t>(scientific.ptr - buffer));
    const size_t e = written.find('e');
    if (e == std::string_view::npos)
        return std::string(written); // inf or nan: the callers' checks refuse them
    int exponent = 0;
    std::from_chars(written.data() + e + 1 + (written[e + 1] == '+' ? 1 : 0), written.data() + written.size(), exponent);
    const int decimals = std::max(0, digits - 1 - exponent);
    const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, fixed.ptr);
    // Trailing zeros and a trailing point go, as the general form drops them.
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

double movingTo(const std::vector<WrittenPiece>& pieces, double beat)
{
    // Before the first beat, negative: a stop written there would fall in the interval before.
    if (beat < pieces.front().beat)
        return (beat - pieces.front().beat) * pieces.front().spb;
    double time = 0;
    for (size_t s = 0; s < pieces.size(); ++s) {
        const double to = s + 1 < pieces.size() ? std::min(beat, pieces[s + 1].beat) : beat;
        if (to <= pieces[s].beat)
            break;
        if (!pieces[s].skip)
            time += (to - pieces[s].beat) * pieces[s].spb;
    }
    return time;
}

double beatAfter(const std::vector<WrittenPiece>& pieces, double time)
{
    double passed = 0;
    for (size_t s = 0; s + 1 < pieces.size(); ++s) {
        const double length = pieces[s].skip ? 0.0 : (pieces[s + 1].beat - pieces[s].beat) * pieces[s].spb;
        if (time <= passed + length)
            return pieces[s].beat + (time - passed) / pieces[s].spb;
        passed += length;
    }
    return pieces.back().beat + (time - passed) / pieces.back().spb;
}

void chooseOffset(RunChoice& run, int64_t first, int64_t firstBeat)
{
    const double plain = static_cast<double>(first) - static_cast<double>(firstBeat) * run.spb;
    const double aim = plain + 0.25;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int decimals = 3 + attempt / 2;
        run.offsetText = fixedText(-(attempt % 2 == 0 ? plain : aim) / SamplesPerSecond, decimals);
        run.offsetPos = -readBack(run.offsetText) * SamplesPerSecond;
        if (landsOn(run.offsetPos + static_cast<double>(firstBeat) * run.spb, first))
            return;
    }
    run.offsetText = generalText(-aim / SamplesPerSecond, 17);
    run.offsetPos = -readBack(run.offsetText) * SamplesPerSecond;
}

}  // namespace smtiming
