// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline/Transport.h"

#include "timeline/AudioDecoder.h"
#include "timeline/AudioOutput.h"
#include "timeline/GrowingMusic.h"

// Keeps one position for the music and turns transport calls into commands to the audio output.
// While playing, the output's clock gives the position; otherwise a held value does, and play
// passes it to the output. Music from a load, an offer or a growing decode goes in through adopt,
// which closes whatever was there first. A measured file supplies only a length, so play, pause,
// stop and seek refuse it.
Transport::Transport()
    : output_(std::make_unique<AudioOutput>())
    , decodeThreads_(defaultDecodeThreads())
{
}

Transport::~Transport() { output_->close(); }

SamplePos Transport::position() const
{
    if (!music_)
        return 0;
    if (playState != PlayState::Playing)
        return static_cast<SamplePos>(heldPosition_);
    return static_cast<SamplePos>(output_->position());
}

void Transport::setClicks(std::shared_ptr<const std::vector<Click>> clicks) { output_->setClicks(std::move(clicks)); }

void Transport::setRate(double rate) { output_->setRate(rate); }

double Transport::rate() const { return output_->rate(); }

bool Transport::outputOpened() const { return output_->isOpen(); }

SamplePos Transport::length() const
{
    if (music_)
        return static_cast<SamplePos>(music_->frames());
    return measured_ ? static_cast<SamplePos>(measured_->frames) : 0;
}

bool Transport::endsEarly() const { return music_ ? music_->endsEarly : measured_ && measured_->endsEarly; }

bool Transport::play()
{
    if (!music_ || playState == PlayState::Playing)
        return false;
    // Where nothing is decoded yet there is nothing to hear.
    if (static_cast<SamplePos>(heldPosition_) >= readyLength() && readyLength() < length())
        return false;
    // Until now the output has held positions without a device, exactly as the silent clock does.
    if (!output_->isOpen())
        output_->open();
    output_->start(heldPosition_);
    playState = PlayState::Playing;
    // Where playback starts, exactly (the clock may already have moved on by a sample).
    playStartPosition = static_cast<SamplePos>(heldPosition_);
    return true;
}

bool Transport::pause()
{
    if (!music_ || playState != PlayState::Playing)
        return false;
    output_->pause();
    // Read after the output has paused, so the held value is where it came to rest; the next play
    // starts from this sample.
    heldPosition_ = static_cast<uint32_t>(output_->position());
    playState = PlayState::Paused;
    return true;
}

bool Transport::stop()
{
    if (!music_)
        return false;
    output_->stop();
    heldPosition_ = 0;
    playStartPosition = 0;
    playState = PlayState::Stopped;
    return true;
}

// Pauses, moves the held position, then plays again from it, because the output takes a position
// only when it starts. A target equal to the length is accepted, while one past it leaves the
// position where the pause put it.
bool Transport::seek(uint32_t target)
{
    if (!music_)
        return false;
    const bool wasPlaying = playState == PlayState::Playing;
    pause();
    if (target <= static_cast<uint32_t>(length()))
        heldPosition_ = target;
    // This can refuse when the target lies beyond the ready frames of growing music; the state
    // then stays Paused at the target, and seek still returns true.
    if (wasPlaying)
        play();
    return true;
}

void Transport::update()
{
    if (playState == PlayState::Playing)
        heldPosition_ = static_cast<uint32_t>(position());
    // The output runs out by itself; the position stays at the end.
    if (heldPosition_ >= static_cast<uint32_t>(length()))
        playState = PlayState::Stopped;
}

void Transport::setMuted(bool muted)
{
    muted_ = muted;
    output_->setMuted(muted);
}

// Leaves the rate, the mute and the offered music alone. load depends on the last, since it closes
// before it looks at the offer.
void Transport::close()
{
    if (music_) {
        output_->stop();
        heldPosition_ = 0;
        output_->setBuffer(nullptr);
        music_.reset();
        growing_.reset();
    }
    measured_.reset();
    playState = PlayState::Stopped;
    playStartPosition = 0;
}

void Transport::offerDecoded(const std::string& path, std::shared_ptr<const DecodedAudio> music)
{
    offeredPath_ = path;
    offered_ = std::move(music);
}

bool Transport::load(const std::string& path)
{
    close();
    loadError_.clear();
    // Taken out of the member before the paths are compared, so an offer serves one load at most,
    // whether or not it matches.
    std::shared_ptr<const DecodedAudio> offered = std::move(offered_);
    offered_.reset();
    if (offered && offeredPath_ == path)
        return adopt(std::move(offered), std::string());
    std::optional<DecodedAudio> decoded = decodeAudioFile(path, &loadError_, DecodeOptions{decodeThreads_, nullptr});
    if (!decoded)
        return false;
    return adopt(std::make_shared<const DecodedAudio>(std::move(*decoded)), std::string());
}

bool Transport::measure(const std::string& path)
{
    close();
    loadError_.clear();
    offered_.reset();
    measured_ = measureAudioFile(path, &loadError_, DecodeOptions{decodeThreads_, nullptr});
    return measured_.has_value();
}

bool Transport::adoptGrowing(std::shared_ptr<const GrowingMusic> growing)
{
    std::shared_ptr<const DecodedAudio> music = growing ? growing->music() : nullptr;
    if (!music)
        return false;
    // adopt has to come first: its close() resets growing_, so setting that earlier would lose it.
    // The second setBuffer then hands the output the growing source along with the samples.
    adopt(music, std::string());
    growing_ = std::move(growing);
    output_->setBuffer(music_, growing_);
    return true;
}

void Transport::growingComplete()
{
    // Without growing_, readyLength() returns the whole length, so play no longer refuses any
    // position for lack of decoded frames.
    growing_.reset();
    output_->bufferComplete();
}

SamplePos Transport::readyLength() const
{
    if (growing_)
        return static_cast<SamplePos>(std::min<int64_t>(growing_->readyFrames(), length()));
    return length();
}

bool Transport::adopt(std::shared_ptr<const DecodedAudio> music, const std::string& error)
{
    // Closing comes before the null check, so a failed background load also leaves no music
    // behind, just the error.
    close();
    offered_.reset();
    loadError_ = error;
    if (!music)
        return false;
    music_ = std::move(music);
    output_->setBuffer(music_);
    output_->stop();
    heldPosition_ = 0;
    playStartPosition = 0;
    playState = PlayState::Stopped;
    return true;
}
