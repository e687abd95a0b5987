#pragma once
// The song's descriptive properties, and the values the Autofill Beats dialog remembers.
#include <string>

class SongInfo {
public:
    SongInfo();
    ~SongInfo();
    SongInfo(const SongInfo&) = delete;
    SongInfo& operator=(const SongInfo&) = delete;
    static SongInfo* instance();

    void reset();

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

private:
    static inline SongInfo* instance_ = nullptr;
};
