// SPDX-License-Identifier: GPL-3.0-or-later
// Opening with the music decoded in the background: the editor keeps the open song, and stays
// usable, until the new music is ready; a cancelled load, or a music file that cannot be decoded,
// leaves it as it was.
#include "document/FileFlows.h"

#include <system_error>

#include "document/Workspace.h"

FileFlows::~FileFlows() = default;

void FileFlows::startBackgroundOpen(const std::string& path)
{
    // A second open while one loads replaces it.
    cancelLoad();
    try {
        const MusicLoadJob::Opened opened = isSongFile(path) ? MusicLoadJob::Opened::Song : MusicLoadJob::Opened::Music;
        job_ = std::make_unique<MusicLoadJob>(path, workspace_.transport.decodeThreads(), opened);
    } catch (const std::system_error&) {
        // No thread to be had: the open blocks, as on the command line.
        openChosenWith(path, std::string(), nullptr);
        return;
    }
    statusBeforeLoad_ = workspace_.windowServices.statusText(0);
    unsavedAtLoadStart_ = hasUnsavedWork();
    editsAtLoadStart_ = workspace_.beatChart.contentEdits;
    pendingPath_ = path;
    shownPercent_ = -1;
    showLoadProgress();
}

void FileFlows::showLoadProgress()
{
    const int percent = static_cast<int>(job_->progress() * 100.0);
    if (percent == shownPercent_)
        return;
    shownPercent_ = percent;
    workspace_.statusBar.setText(0, "Loading... " + std::to_string(percent) + "%");
    workspace_.windowServices.setLoadProgress(percent);
}

bool FileFlows::pollLoad()
{
    if (!job_)
        return false;
    if (!job_->finished()) {
        showLoadProgress();
        return true;
    }
    const std::unique_ptr<MusicLoadJob> job = std::move(job_);
    LoadedMusic loaded = job->take();
    workspace_.statusBar.setText(0, statusBeforeLoad_);
    workspace_.windowServices.setLoadProgress(-1);
    const bool editedWhileLoading =
        hasUnsavedWork() && (!unsavedAtLoadStart_ || workspace_.beatChart.contentEdits != editsAtLoadStart_);
    if (editedWhileLoading) {
        if (!confirmDiscard())
            return true;  // the user keeps the song, edits and all
        // The answer may have saved over the very file being opened: it is read on the side again.
        loaded.songCheck.reset();
    }
    if (!loaded.music && !isSongFile(pendingPath_)) {
        // Music that cannot be decoded is no load: the open song stays. (A song whose music
        // fails is still read, without music, as ever.)
        workspace_.windowServices.messageBox(loaded.error);
        return true;
    }
    openChosenWith(pendingPath_, job->path(), &loaded);
    return true;
}

bool FileFlows::cancelLoad()
{
    if (!job_)
        return false;
    job_->cancel();
    job_.reset();
    workspace_.statusBar.setText(0, statusBeforeLoad_);
    workspace_.windowServices.setLoadProgress(-1);
    return true;
}
