// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/SongInfo.h"

#include <cmath>

#include "base/Numbers.h"
#include "base/Utf8.h"
#include "chart/BeatChart.h"

SongInfo::SongInfo() { reset(); }

// The `edits` counter is left alone, so it keeps rising across resets and a reset does not count
// as a user edit.
void SongInfo::reset()
{
    title.clear();
    subtitle.clear();
    artist.clear();
    credit.clear();
    selectable = true;
    useDefaultTempo = true;
    tempoRangeText.clear();
    displayBpm = "100.000";
    autofillBasic = true;
    autofillBpm = "100.000";
    autofillGap = "0";
    autofillCount = "1";
}

std::string SongInfo::normalizeDisplayTempo(const std::string& typed)
{
    // Only the first 255 bytes are parsed, the same limit that stored texts have.
    double value = readDecimal(typed.substr(0, MaxTextBytes));
    if (!std::isfinite(value))
        value = 0.0;
    return value <= 0.0 ? std::string("100.000") : formatFixed3(value);
}

std::string SongInfo::displayText(const std::string& bytes)
{
    // The whole text is judged at once: a single malformed sequence makes every byte from 0x80 up
    // be read as Latin-1, even bytes that would form good UTF-8 elsewhere in it.
    if (isValidUtf8(bytes))
        return bytes;
    std::string text;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            // Latin-1 bytes equal their code points, so two bytes always suffice: 0xE9 becomes
            // 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

std::string SongInfo::storedText(const std::string& typed)
{
    std::string text;
    for (char c : typed) {
        if (c == ';')
            continue;
        // The test looks at what was kept, not at what was typed, so "/;/" also ends up as one "/"
        // once its ";" is dropped.
        if (c == '/' && !text.empty() && text.back() == '/')
            continue;
        text += c;
    }
    // Cut before the character that would cross the limit.
    return cutAtCharacter(text, MaxTextBytes);
}

std::string SongInfo::updateTempoRangeText(const BeatChart& chart)
{
    const BeatGrid grid = chart.beatGrid();
    const double lowest = beatgrid::lowestTempo(grid);
    const double highest = beatgrid::highestTempo(grid);
    if (lowest == 65536.0 || highest == 0.0)
        tempoRangeText = "N/A";
    else
        tempoRangeText = formatFixed3(lowest) + " to " + formatFixed3(highest);
    return tempoRangeText;
}

PropertiesForm SongInfo::fillProperties(const BeatChart& chart, const std::string& musicPath)
{
    PropertiesForm form;
    form.title = displayText(title);
    form.subtitle = displayText(subtitle);
    form.artist = displayText(artist);
    form.credit = displayText(credit);
    form.selectable = selectable;
    form.useDefaultTempo = useDefaultTempo;
    form.displayBpm = displayText(displayBpm);
    form.musicText = musicPath.empty() ? std::string("No Music Loaded") : displayText(musicPath);
    form.tempoRange = updateTempoRangeText(chart);
    return form;
}

void SongInfo::applyProperties(const PropertiesForm& form, const PropertiesEdits& edited)
{
    bool changed = false;
    // Values are compared after cleaning, so retyping the same text, or adding only characters
    // that get dropped, is no change.
    auto store = [&](std::string& field, const std::string& value) {
        if (field != value) {
            field = value;
            changed = true;
        }
    };
    // An unedited field must not be stored: the form holds the displayText version, which would
    // turn Latin-1 bytes from a file into UTF-8 and count as an edit.
    if (edited.title)
        store(title, storedText(form.title));
    if (edited.subtitle)
        store(subtitle, storedText(form.subtitle));
    if (edited.artist)
        store(artist, storedText(form.artist));
    if (edited.credit)
        store(credit, storedText(form.credit));
    if (edited.displayBpm)
        store(displayBpm, normalizeDisplayTempo(form.displayBpm));
    // This comparison has to come before the two assignments below, which erase the difference.
    if (selectable != form.selectable || useDefaultTempo != form.useDefaultTempo)
        changed = true;
    selectable = form.selectable;
    useDefaultTempo = form.useDefaultTempo;
    // One apply adds at most one, however many fields changed.
    if (changed)
        ++edits;
}
