// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/SongReadCheck.h"

#include "document/Workspace.h"

// Reads the song into a throwaway workspace with scripted answers, then hands back the outcome,
// messages and music, which outlive that workspace.
SongReadCheck checkSongRead(const std::string& path, const std::string& musicPath,
                            std::shared_ptr<const DecodedAudio> music)
{
    // Started as the command-line tools start theirs; nothing here plays or shows anything.
    auto scratch = std::make_unique<Workspace>();
    ScriptedAnswers script;
    scratch->windowServices.setScript(&script);
    scratch->statusBar.create();
    scratch->startUpChart();
    scratch->musicPlayer.buildsWaveform = false;
    // Offered before readSong, since the offer only helps a read that follows it.
    if (music)
        scratch->transport.offerDecoded(musicPath, std::move(music));

    SongReadCheck check;
    check.readable = scratch->readSong(path);
    check.messages = scratch->windowServices.messages();
    check.musicPath = scratch->musicPlayer.musicPath;
    // Shared ownership keeps the decoded music alive once scratch is destroyed.
    check.music = scratch->transport.music();
    return check;
}
