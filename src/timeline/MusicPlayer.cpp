#include "timeline/MusicPlayer.h"

MusicPlayer::MusicPlayer() { instance_ = this; }
MusicPlayer::~MusicPlayer()
{
    if (instance_ == this)
        instance_ = nullptr;
}
MusicPlayer* MusicPlayer::instance() { return instance_; }

// Placeholders until the player is built: no music can be loaded yet.
bool MusicPlayer::loadMusic(const std::string&, const std::string&, bool) { return false; }
bool MusicPlayer::closeMusic() { return true; }
bool MusicPlayer::hasMusic() const { return false; }
bool MusicPlayer::play() { return false; }
bool MusicPlayer::pause() { return false; }
bool MusicPlayer::stop() { return false; }
bool MusicPlayer::seek(uint32_t) { return false; }
SamplePos MusicPlayer::position() const { return 0; }
SamplePos MusicPlayer::length() const { return 0; }
bool MusicPlayer::setMuted(bool value)
{
    muted = value;
    return true;
}
void MusicPlayer::update() {}
