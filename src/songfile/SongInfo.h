// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The song's descriptive properties, and the values the Autofill Beats dialog remembers.
// The File Properties rules live here too, free of any widget: the dialog fills its controls
// from fillProperties and hands back what the user typed to applyProperties.
#include <string>

class BeatChart;

// The File Properties dialog's contents, texts as UTF-8.
struct PropertiesForm {
    std::string title;
    std::string subtitle;
    std::string artist;
    std::string credit;
    bool selectable = true;
    bool useDefaultTempo = true;
    std::string displayBpm;
    std::string musicText;  // the loaded music's full path, or "No Music Loaded"
    std::string tempoRange; // "N/A" or "A to B"
};

// Which controls the user edited; only those fields are stored.
struct PropertiesEdits {
    bool title = false;
    bool subtitle = false;
    bool artist = false;
    bool credit = false;
    bool displayBpm = false;
};

class SongInfo {
public:
    static constexpr size_t MaxTextBytes = 255;

    SongInfo();
    SongInfo(const SongInfo&) = delete;
    SongInfo& operator=(const SongInfo&) = delete;

    void reset();

    // Fill: the stored values for the dialog, with the loaded music's path (empty: none); rebuilds
    // tempoRangeText from the chart's beat markers.
    PropertiesForm fillProperties(const BeatChart& chart, const std::string& musicPath);
    // Apply: stores the edited texts (cleaned), the two check states and, when edited, the
    // custom tempo in its normal form. Counts an edit when anything changed.
    void applyProperties(const PropertiesForm& form, const PropertiesEdits& edited);

    // "N/A" with fewer than two distinct markers, otherwise "lowest to highest" with three decimals.
    std::string updateTempoRangeText(const BeatChart& chart);

    // A typed custom tempo the way the C library's atof reads its start: a positive number
    // becomes "%.3f", anything else (0, negative, no number, not finite) "100.000".
    static std::string normalizeDisplayTempo(const std::string& typed);
    // Stored bytes as UTF-8 for a control: valid UTF-8 as it is, anything else read as Latin-1.
    static std::string displayText(const std::string& bytes);
    // A typed text as the file can hold it: no ";", no "//" (a run of "/" becomes one), at most
    // 255 bytes cut at a character boundary.
    static std::string storedText(const std::string& typed);

    std::string title;
    std::string subtitle;
    std::string artist;
    std::string credit;
    bool selectable = true;
    bool useDefaultTempo = true;
    std::string tempoRangeText;
    std::string displayBpm = "100.000";
    bool autofillBasic = true;
    std::string autofillBpm = "100.000";
    std::string autofillGap = "0";
    std::string autofillCount = "1";

    // Bumped whenever a property is changed by the user, so unsaved edits can be noticed.
    unsigned long long edits = 0;
};
