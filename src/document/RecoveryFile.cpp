// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery copy of the unsaved work: written beside nothing of the user's, read back as a song.
#include "document/RecoveryFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "document/Workspace.h"
#include "songfile/FileReplace.h"

RecoveryFile::RecoveryFile(Workspace& workspace, std::string folder)
    : workspace_(workspace), folder_(std::move(folder))
{
}

bool RecoveryFile::write()
{
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const std::string songPath = workspace_.shellState.songPath;
    const std::string musicPath = workspace_.musicPlayer.musicPath;
    // A path with a line break cannot be noted one a line; the note then leaves it out.
    auto noted = [](const std::string& path) { return path.find('\n') == std::string::npos ? path : std::string(); };
    // The note goes first, so a song copy is never read back with the music of another.
    if (!replaceFile(noteFile(), noted(songPath) + "\n" + noted(musicPath) + "\n").ok)
        return false;
    return workspace_.smFile.write(songFile(), musicPath).result != SaveResult::Failed;
}

bool RecoveryFile::exists() const
{
    std::error_code error;
    return std::filesystem::is_regular_file(songFile(), error) && std::filesystem::is_regular_file(noteFile(), error);
}

RecoveryFile::Note RecoveryFile::readNote() const
{
    Note note;
    std::ifstream in(noteFile(), std::ios::binary);
    std::getline(in, note.songPath);
    std::getline(in, note.musicPath);
    return note;
}

std::string RecoveryFile::songPath() const { return readNote().songPath; }

bool RecoveryFile::restore()
{
    const Note note = readNote();
    // The music is the one the work was edited on, not one found beside the copy.
    const bool read = workspace_.smFile.read(songFile(), [this, &note](const std::string&) {
        const std::string title = workspace_.smFile.firstValue("#TITLE");
        workspace_.musicPlayer.loadMusic(note.musicPath, title.empty() ? note.songPath : title);
    });
    if (!read) {
        // Nothing of a half-read copy may stay behind to be saved over a file.
        workspace_.closeSong();
        return false;
    }
    workspace_.shellState.songPath = note.songPath;
    workspace_.shellState.songPathKnown = !note.songPath.empty();
    return true;
}

void RecoveryFile::discard()
{
    std::error_code error;
    std::filesystem::remove(songFile(), error);
    std::filesystem::remove(noteFile(), error);
}
