// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Open, Close, Save and Save As, with the question before unsaved work would be lost.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "document/MusicLoadJob.h"

class EditHistoryPort;
class StashedSong;
struct Workspace;

class FileFlows {
public:
    // `drawFrameNow` draws a frame and shows it at once, so the user sees the view (and
    // "Loading...") before blocking work.
    FileFlows(Workspace& workspace, std::function<void()> drawFrameNow);
    ~FileFlows();
    FileFlows(const FileFlows&) = delete;
    FileFlows& operator=(const FileFlows&) = delete;

    // Pauses, asks about unsaved work, lets the user choose a file and opens it.
    void open();
    // Opens a file chosen another way (command line, a file dropped on the window), after the
    // same pause and question as Open. False when the user cancelled.
    bool openPath(const std::string& path);
    // False when the user cancelled at the question about unsaved work.
    bool close();
    // True when the song was written.
    bool save();
    bool saveAs();

    // Asks whether to save unsaved work first. False when the user cancelled, or chose to save
    // and the save did not succeed.
    bool confirmDiscard();
    bool hasUnsavedWork() const;
    // The chart and the song properties as they are now count as saved.
    void markSaved();
    // With a history, unsaved work is the history's distance from its saved state, and the
    // history is forgotten whenever another song (or none) replaces the chart.
    void setHistory(EditHistoryPort* history) { history_ = history; }

    // Loading in the background: with this on, an open decodes the music on a thread of its own
    // while the editor stays as it is and shows the progress in status part 0; pollLoad, called
    // from the frame timer, finishes the open once the music is ready. Off, an open blocks until
    // it is done (the command line, and tests that open files).
    bool loadInBackground = false;
    bool loading() const { return job_ != nullptr; }
    // Shows the progress, and finishes the open when the music is ready. True while a load runs
    // and on the call that finished it.
    bool pollLoad();
    // Stops a running load; the editor is as it was before it started. False when none ran.
    bool cancelLoad();

    // With this on too, a load whose music decodes in stretches shows the new song as soon as
    // the first stretch is in: the open song is kept aside whole (StashedSong, and the history
    // through EditHistoryPort), the waveform fills in and the ready part plays while the rest
    // decodes, and nothing may edit the song (the shell refuses it: showingLoad()). A completed
    // load leaves what a blocking open gives; a cancelled or failed one brings the kept song back.
    bool showWhileLoading = false;
    bool showingLoad() const { return stash_ != nullptr; }
    // What the status bar says to an edit refused meanwhile.
    static constexpr const char* RefusedWhileLoadingText = "The song cannot be edited until its music has loaded.";
    // Told when the song kept aside cannot be read back, before the path of its copy.
    static constexpr const char* KeptSongLostText =
        "The song open before the load could not be read back. Its work is kept in \"";
    // For tests: loads started from now on hold before the stretch at this frame until
    // releaseLoadHold(), so a test can look at a load half done.
    std::optional<int64_t> holdLoadsAt;
    void releaseLoadHold();

    // Told the path of each song or music file opened and of each song saved under a new name.
    std::function<void(const std::string& path)> fileOpened;

    static bool isSongFile(const std::string& path);
    // Save As's proposal: the title, else the music file's name without folder and extension;
    // "/" cannot be part of a file name.
    std::string proposedSaveName() const;
    // The chosen name with ".sm" appended unless it already ends so, in any case.
    static std::string songFileName(const std::string& chosen);

private:
    // confirmDiscard before an open, which asks nothing while a loading song is shown.
    bool confirmBeforeOpen();
    // Offers to copy music that lies outside the folder a song is saved to; the copy becomes the music.
    void offerMusicCopy(const std::string& songPath);
    void openChosen(const std::string& path);
    // Opens the file with the music decoded in the background from `musicPath`, or (null)
    // decoded here.
    void openChosenWith(const std::string& path, const std::string& musicPath, LoadedMusic* loaded);
    void startBackgroundOpen(const std::string& path);
    void showLoadProgress();
    // Kept aside the open song and shows the one loading, when it can be kept exactly.
    void showLoadingSong();
    // The shown load has ended: the song as a blocking open gives it, or the kept song back.
    void finishShownLoad(MusicLoadJob& job);
    void restoreKeptSong();
    void clearDocument();

    void forgetHistory();

    Workspace& workspace_;
    std::function<void()> drawFrameNow_;
    EditHistoryPort* history_ = nullptr;
    // The load in the background: the file being opened and what status part 0 said before.
    std::unique_ptr<MusicLoadJob> job_;
    std::string pendingPath_;
    std::string statusBeforeLoad_;
    int shownPercent_ = -1;
    // The question about unsaved work was answered before the load: edits made while it ran
    // must be asked about again before the new song replaces them.
    bool unsavedAtLoadStart_ = false;
    uint64_t editsAtLoadStart_ = 0;
    // The song kept aside while the loading one is shown; tried once for each load.
    std::unique_ptr<StashedSong> stash_;
    bool showTried_ = false;
};
