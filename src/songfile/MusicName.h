// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The #MUSIC value a song file saved at `songPath` needs to find `musicPath` again: the path of
// the music relative to the song's folder, with "/" between folders.
#include <optional>
#include <string>

std::string musicNameForSong(const std::string& songPath, const std::string& musicPath);
// True when that name has to climb out of the song's folder ("../"): the song and its music no
// longer travel together, so the user is offered a copy beside the song.
bool musicLiesOutsideSongFolder(const std::string& songPath, const std::string& musicPath);
// Copies the music into the song's folder under its own file name, never over another file.
// Returns the copy's path, or the existing file's when it already is the same music; nullopt
// (with the reason) when it cannot.
std::optional<std::string> copyMusicBesideSong(const std::string& songPath, const std::string& musicPath,
                                               std::string& reason);
