// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A song file read on the side, into a workspace of its own, before it replaces the open song:
// a file that cannot be read then touches nothing of the song that is open.
#include <memory>
#include <string>
#include <vector>

#include "document/WindowServices.h"

struct DecodedAudio;

struct SongReadCheck {
    bool readable = false;
    // What the read said, in order; shown to the user when the file cannot be read.
    std::vector<MessageRecord> messages;
    // The music the read decoded and the path it came from, so the real read need not decode it
    // again.
    std::string musicPath;
    std::shared_ptr<const DecodedAudio> music;
};

// `music`, when given, is the decoded `musicPath` (a load in the background): the check reads
// the song with it instead of decoding the file again.
SongReadCheck checkSongRead(const std::string& path, const std::string& musicPath = std::string(),
                            std::shared_ptr<const DecodedAudio> music = nullptr);
