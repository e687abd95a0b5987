// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/FileFlows.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "base/Utf8.h"
#include "document/EditHistoryPort.h"
#include "document/SongFileTools.h"
#include "document/SongReadCheck.h"
#include "document/StashedSong.h"
#include "document/Workspace.h"
#include "songfile/MusicName.h"

namespace {

// Runs opening, saving and closing a song, together with the questions asked on the way. Whatever
// would replace the document first goes through confirmDiscard, which may itself save. A chosen
// path then reaches openChosenWith, directly or by way of a background load, and save falls back
// to saveAs while no song path is known. The saved mark is kept in both the song file object and
// the optional edit history, so markSaved updates the two together.
const char* const UnsavedQuestion = "The song has changes that have not been saved. Save them first?";

const std::vector<FileFilter>& openFilters()
{
    static const std::vector<FileFilter> filters = {
        {"Stepmania Files (*.sm)", "*.sm *.SM"},
        {"MP3 Audio (*.mp3)", "*.mp3 *.MP3"},
        {"OggVorbis (*.ogg)", "*.ogg *.OGG"},
        {"Wave (Microsoft) (*.wav)", "*.wav *.WAV"},
        {"All Files (*.*)", "*"},
    };
    return filters;
}

const std::vector<FileFilter>& saveFilters()
{
    static const std::vector<FileFilter> filters = {{"Stepmania Files (*.sm)", "*.sm *.SM"}};
    return filters;
}

}  // namespace

FileFlows::FileFlows(Workspace& workspace, std::function<void()> drawFrameNow)
    : workspace_(workspace)
    , drawFrameNow_(std::move(drawFrameNow))
{
}

bool FileFlows::isSongFile(const std::string& path)
{
    // The extension runs from the last "." to the end; a song file's is ".sm" in any case.
    return isSongFilePath(path.c_str());
}

std::string FileFlows::proposedSaveName() const
{
    std::string name = workspace_.songInfo.title;
    if (name.empty()) {
        const std::string& music = workspace_.musicPlayer.musicPath;
        const size_t slash = music.find_last_of("/\\");
        const size_t dot = music.rfind('.');
        const size_t start = slash == std::string::npos ? 0 : slash + 1;
        // A dot counts as the start of an extension only after the last slash.
        // "/music/Song.one.mp3" proposes "Song.one", while "/my.music/song" proposes nothing.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            name = music.substr(start, dot - start);
    }
    // A title may hold a slash, which in a file name would be read as a folder.
    for (char& c : name)
        if (c == '/')
            c = '_';
    // The name field holds 259 characters.
    return cutAtCharacter(name, 259);
}

std::string FileFlows::songFileName(const std::string& chosen)
{
    return isSongFilePath(chosen.c_str()) ? chosen : chosen + ".sm";
}

bool FileFlows::hasUnsavedWork() const
{
    // With a history attached, its answer alone decides; the song file's own flag is used only
    // without one.
    return history_ ? !history_->atSavedState() : workspace_.smFile.hasUnsavedChanges();
}

void FileFlows::markSaved()
{
    workspace_.smFile.markSaved();
    if (history_)
        history_->markSavedState();
}

void FileFlows::forgetHistory()
{
    // The beat range belongs to the chart being replaced, so it is cleared even when no history is
    // attached.
    workspace_.beatRange.clear();
    if (history_)
        history_->forget();
}

bool FileFlows::confirmDiscard()
{
    // The work that would be lost is that of the song kept aside: it comes back first.
    if (showingLoad())
        cancelLoad();
    if (!hasUnsavedWork())
        return true;
    switch (workspace_.windowServices.askSaveChanges(UnsavedQuestion)) {
    case SaveChangesAnswer::Save: return save();
    case SaveChangesAnswer::Discard: return true;
    case SaveChangesAnswer::Cancel: break;
    }
    return false;
}

bool FileFlows::confirmBeforeOpen()
{
    // The song kept aside while a loading one shows was asked about when that load began, and
    // nothing could edit it since: the new open replaces the load (which brings the kept song
    // back first, unsaved work and all, should this open be cancelled or fail) and asks nothing.
    return showingLoad() || confirmDiscard();
}

void FileFlows::open()
{
    workspace_.musicPlayer.pause();
    if (!confirmBeforeOpen())
        return;
    const std::optional<std::string> path = workspace_.windowServices.openFile(openFilters(), "mp3");
    if (!path)
        return; // the music stays paused
    openChosen(*path);
}

bool FileFlows::openPath(const std::string& path)
{
    workspace_.musicPlayer.pause();
    if (!confirmBeforeOpen())
        return false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        workspace_.windowServices.messageBox("The file " + path + " cannot be found.");
        return true;
    }
    openChosen(path);
    return true;
}

void FileFlows::openChosen(const std::string& path)
{
    if (loadInBackground)
        startBackgroundOpen(path);
    else
        openChosenWith(path, std::string(), nullptr);
}

void FileFlows::openChosenWith(const std::string& path, const std::string& musicPath, LoadedMusic* loaded)
{
    WindowServices* services = &workspace_.windowServices;
    ShellState* shell = &workspace_.shellState;
    if (isSongFile(path)) {
        services->setBusyCursor(true);
        drawFrameNow_();
        // Read on the side first: a song that cannot be read leaves the open song as it was,
        // unsaved work, history and all.
        // A load in the background has read it on the side already, with its music.
        const SongReadCheck check = loaded != nullptr && loaded->songCheck
                                        ? std::move(*loaded->songCheck)
                                        : checkSongRead(path, musicPath, loaded != nullptr ? loaded->music : nullptr);
        if (!check.readable) {
            for (const MessageRecord& message : check.messages)
                services->messageBox(message.text, message.caption);
            services->setBusyCursor(false);
            return;
        }
        if (check.music)
            workspace_.transport.offerDecoded(check.musicPath, check.music);
        workspace_.songInfo.reset();
        if (loaded != nullptr ? workspace_.readSong(path, musicPath, std::move(*loaded)) : workspace_.readSong(path)) {
            shell->songPath = path;
            shell->songPathKnown = true;
            if (fileOpened)
                fileOpened(path);
        } else {
            // The file changed since it was checked. Nothing of a half-read song may stay behind
            // to be saved over a file.
            clearDocument();
        }
        services->setBusyCursor(false);
    } else {
        workspace_.songInfo.reset();
        workspace_.smFile.clear();
        services->setBusyCursor(true);
        drawFrameNow_();
        if (loaded != nullptr)
            workspace_.openMusic(path, std::move(*loaded));
        else
            workspace_.openMusic(path);
        services->setBusyCursor(false);
        // Music that could not be decoded is no file to offer again.
        if (workspace_.musicPlayer.hasMusic() && fileOpened)
            fileOpened(path);
    }
    forgetHistory();
    markSaved();
}

void FileFlows::clearDocument()
{
    workspace_.closeSong();
    forgetHistory();
    markSaved();
}

bool FileFlows::close()
{
    if (!confirmDiscard())
        return false;
    // Comes after the question, so a close the user calls off does not cancel a load.
    cancelLoad();
    clearDocument();
    return true;
}

bool FileFlows::save()
{
    ShellState* shell = &workspace_.shellState;
    if (!shell->songPathKnown)
        return saveAs();
    // The saved mark is set only when the write succeeded; after a failure the song still counts
    // as changed.
    const bool written = workspace_.writeSong(shell->songPath);
    if (written)
        markSaved();
    return written;
}

bool FileFlows::saveAs()
{
    const std::optional<std::string> chosen =
        workspace_.windowServices.saveFile(proposedSaveName(), saveFilters(), "sm");
    if (!chosen || chosen->empty())
        return false;
    const std::string path = songFileName(*chosen);
    // Has to run before the write, because it may change the music path, and before songPath is
    // updated, because it compares the new folder with the old one.
    offerMusicCopy(path);
    if (!workspace_.writeSong(path))
        return false;
    workspace_.shellState.songPathKnown = true;
    workspace_.shellState.songPath = path;
    markSaved();
    if (fileOpened)
        fileOpened(path);
    return true;
}

void FileFlows::offerMusicCopy(const std::string& songPath)
{
    // A reference, so the assignment at the end changes the music player's own path.
    std::string& music = workspace_.musicPlayer.musicPath;
    std::error_code error;
    if (music.empty() || !std::filesystem::is_regular_file(music, error))
        return;
    if (!musicLiesOutsideSongFolder(songPath, music))
        return;
    // Saving beside the song file that was open asks nothing new: its music is where it was.
    const ShellState& shell = workspace_.shellState;
    if (shell.songPathKnown &&
        std::filesystem::path(shell.songPath).parent_path() == std::filesystem::path(songPath).parent_path())
        return;
    const std::string question = "The music " + music + " is not in the song's folder. Copy it beside " +
                                 songPath + "?\n(No keeps the music where it is and names its path from there.)";
    if (!workspace_.windowServices.askYesNo(question))
        return;
    std::string reason;
    // A failed copy does not stop the save: the reason is shown and the music path stays as it
    // was.
    const std::optional<std::string> copy = copyMusicBesideSong(songPath, music, reason);
    if (!copy) {
        workspace_.windowServices.messageBox("The music was not copied: " + reason +
                                             ". The song names it where it is.");
        return;
    }
    music = *copy;
}
