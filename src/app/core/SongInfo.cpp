/*
 * Holds one song's properties; instance() gives the object built last, until that one is
 * destroyed.
 */
#include "app/core/SongInfo.h"

SongInfo::SongInfo()
{
    instance_ = this;
    reset();
}

SongInfo::~SongInfo()
{
    if (instance_ == this)
        instance_ = nullptr;
}

SongInfo* SongInfo::instance() { return instance_; }

// Leaves edits as it is, so the count runs on across a reset.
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
