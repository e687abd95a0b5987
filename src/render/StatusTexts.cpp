#include "timeline/MusicPlayer.h"

// Placeholder until the read-outs are built.
void MusicPlayer::updateStatusTexts() {}
