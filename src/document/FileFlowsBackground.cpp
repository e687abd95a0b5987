// SPDX-License-Identifier: GPL-3.0-or-later
// Opening with the music decoded in the background: the editor keeps the open song, and stays
// usable, until the new music is ready; a cancelled load, or a music file that cannot be decoded,
// leaves it as it was. With showWhileLoading the new song shows as soon as its music's first
// stretch is in, the open song kept aside until the load ends.
#include "document/FileFlows.h"

#include <system_error>

#include "document/EditHistoryPort.h"
#include "document/StashedSong.h"
#include "document/Workspace.h"

FileFlows::~FileFlows()
{
    // Closing the window has brought a kept song back already (confirmDiscard); past that only
    // the view must not be left reading the job's tables.
    if (job_ && showingLoad())
        workspace_.zoomView.clearWaveform();
}

void FileFlows::startBackgroundOpen(const std::string& path)
{
    // A second open while one loads replaces it.
    cancelLoad();
    try {
        const MusicLoadJob::Opened opened = isSongFile(path) ? MusicLoadJob::Opened::Song : MusicLoadJob::Opened::Music;
        job_ = std::make_unique<MusicLoadJob>(path, workspace_.transport.decodeThreads(), opened, holdLoadsAt);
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
    showTried_ = false;
    showLoadProgress();
}

void FileFlows::releaseLoadHold()
{
    if (job_)
        job_->releaseHold();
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
        // Tables ready over the first stretch: the buffer is sized and its tables with it, so
        // the view may read them from now on.
        if (showWhileLoading && !showTried_ && job_->growingPeaks().readyFrames() > 0) {
            showLoadingSong();
            // The song shown has set status part 0: the progress is told again.
            shownPercent_ = -1;
        }
        showLoadProgress();
        return true;
    }
    const std::unique_ptr<MusicLoadJob> job = std::move(job_);
    if (showingLoad()) {
        finishShownLoad(*job);
        return true;
    }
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

void FileFlows::showLoadingSong()
{
    showTried_ = true;
    const std::shared_ptr<const GrowingMusic> growing = job_->growing();
    const std::string musicPath = job_->decodingPath();
    const std::shared_ptr<const DecodedAudio> music = growing->music();
    const bool song = isSongFile(pendingPath_);
    // A song is read on the side first, as a blocking open does: one that cannot be read (or
    // names other music by now) is left to the end of the load, which says why.
    //
    // The reads, on the side and for real, take the music's length alone, fixed once the
    // buffer was handed over; none touches a sample (no waveform is built from it: the view
    // shows the job's tables), so they never meet the threads still writing the samples.
    if (song) {
        const SongReadCheck check = checkSongRead(pendingPath_, musicPath, music);
        if (!check.readable || check.music != music)
            return;
    }
    std::unique_ptr<StashedSong> stash = StashedSong::keep(workspace_, hasUnsavedWork());
    if (!stash)
        return;
    stash_ = std::move(stash);
    if (history_)
        history_->keepAside();
    workspace_.beatRange.clear();
    workspace_.songInfo.reset();
    if (!song) {
        workspace_.smFile.clear();
        workspace_.musicPlayer.showGrowingMusic(musicPath, musicPath, growing, job_->growingPeaks());
        return;
    }
    const bool read = workspace_.smFile.read(pendingPath_, [&](const std::string& named) {
        const std::string title = workspace_.smFile.firstValue("#TITLE");
        // The check above read the same file naming the same music.
        workspace_.musicPlayer.showGrowingMusic(named, title.empty() ? pendingPath_ : title, growing,
                                                job_->growingPeaks());
    });
    if (!read || workspace_.musicPlayer.music() != music) {
        // The file changed since it was checked: the kept song comes back, and the end of the
        // load reads it as a blocking open would.
        restoreKeptSong();
        return;
    }
    workspace_.shellState.songPath = pendingPath_;
    workspace_.shellState.songPathKnown = true;
}

void FileFlows::finishShownLoad(MusicLoadJob& job)
{
    LoadedMusic loaded = job.take();
    workspace_.windowServices.setLoadProgress(-1);
    if (!loaded.music) {
        // The kept song comes back; the failure says what it says today.
        restoreKeptSong();
        workspace_.statusBar.setText(0, statusBeforeLoad_);
        if (!isSongFile(pendingPath_))
            workspace_.windowServices.messageBox(loaded.error);
        else
            openChosenWith(pendingPath_, job.path(), &loaded);
        return;
    }
    stash_.reset();
    if (history_) {
        history_->giveBack();
        history_->forget();
    }
    workspace_.statusBar.setText(0, ShellState::VersionText);
    if (loaded.music == workspace_.musicPlayer.music()) {
        // The buffer shown is the one decoded: the song was read with its final length.
        workspace_.musicPlayer.finishGrowingMusic(std::move(loaded.peaks));
        if (fileOpened)
            fileOpened(pendingPath_);
        markSaved();
        return;
    }
    // Decoded otherwise in the end (the stretches declined on the way): read again with the final
    // music, as today, where the user was.
    const SamplePos position = workspace_.musicPlayer.position();
    const bool playing = workspace_.musicPlayer.isPlaying();
    openChosenWith(pendingPath_, job.path(), &loaded);
    workspace_.musicPlayer.seek(static_cast<uint32_t>(position));
    if (playing)
        workspace_.musicPlayer.play();
}

void FileFlows::restoreKeptSong()
{
    const std::unique_ptr<StashedSong> stash = std::move(stash_);
    const bool restored = stash->restore(workspace_);
    if (history_)
        history_->giveBack();
    if (!restored) {
        // Its history would undo into an empty editor.
        forgetHistory();
        if (!stash->copyLeft().empty())
            workspace_.windowServices.messageBox(KeptSongLostText + stash->copyLeft() + "\".");
    }
}

bool FileFlows::cancelLoad()
{
    if (!job_)
        return false;
    job_->cancel();
    // Before the job goes: the view may show its tables.
    if (showingLoad())
        restoreKeptSong();
    job_.reset();
    workspace_.statusBar.setText(0, statusBeforeLoad_);
    workspace_.windowServices.setLoadProgress(-1);
    return true;
}
