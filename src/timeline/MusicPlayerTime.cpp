#include "timeline/MusicPlayer.h"

// Placeholders until time formats, snap and the beat arithmetic are built.
bool MusicPlayer::setTimeFormat(TimeFormat format)
{
    timeFormat = format;
    return true;
}
bool MusicPlayer::setSnap(int32_t, bool) { return true; }
double MusicPlayer::currentBeat() const { return 0.0; }
double MusicPlayer::currentTempo() const { return 0.0; }
bool MusicPlayer::seekToBeat(double) { return false; }
int32_t MusicPlayer::beatToSample(double) const { return -1; }
double MusicPlayer::nearestSnapBeat(SamplePos, uint32_t) const { return 0.0; }
