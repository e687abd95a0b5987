// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/Workspace.h"

namespace {

// Joins the workspace's objects into whole operations: starting the view and chart, fitting them
// to a new window size, and opening, closing and saving a song. Start-up runs startUpView and then
// startUpChart, because the chart's position bar element is built from the geometry that
// positionBar holds by then. Opening a song goes through smFile.read, which calls back with the
// music path so that musicPlayer loads the music during the read. Saving goes through
// smFile.write, and its outcome decides the message and the window title.
const char* const SaveFailed = "Varnock Studio cannot save the SM file for one reason or another.";

}  // namespace

void Workspace::startUpView(int positionBarHeight)
{
    // create() has to come first, since text sent to a status bar that does not exist yet is lost.
    statusBar.create();
    statusBar.setText(0, ShellState::VersionText);
    positionBar.height = positionBarHeight;
}

void Workspace::resizeView(int width, int height, double pixelRatio)
{
    // Taken before the layout is replaced, because both cursor rows are rescaled from the old
    // height. Going from 524 to 1048 rows moves a cursor row of 100 to 200.
    const int32_t oldHeight = viewLayout.height();
    viewLayout = ViewLayout::of(width, height, pixelRatio);
    const StageRect bar = viewLayout.positionBar();
    positionBar.left = bar.left;
    positionBar.top = bar.top;
    positionBar.height = bar.bottom - bar.top;
    zoomView.bottomRow = viewLayout.waveformBottom();
    zoomView.viewRows = viewLayout.height();
    // The cursor row and its home row are scaled separately, so a cursor away from home keeps its
    // own place and goes on creeping from there.
    zoomView.cursorRow = viewLayout.scaledRow(zoomView.cursorRow, oldHeight);
    zoomView.cursorHomeRow = viewLayout.scaledRow(zoomView.cursorHomeRow, oldHeight);
    // An element the chart does not hold is skipped, so a resize before startUpChart still updates
    // the layout, position bar and zoom.
    if (ChartObject* area = beatChart.overlay(ObjectKind::PositionBarArea))
        area->left = bar.left, area->top = bar.top, area->right = bar.right, area->bottom = bar.bottom;
    if (ChartObject* area = beatChart.overlay(ObjectKind::WaveformArea))
        area->bottom = viewLayout.waveformBottom();
    // The margins of 3 and 32 rows must match those in ZoomView::creepTick, or these elements
    // would change size at its next tick. A cursor row of 200 gives a line from 197 to 203 and
    // targets from 168 to 232.
    if (ChartObject* line = beatChart.overlay(ObjectKind::CursorLine))
        line->top = zoomView.cursorRow - 3, line->bottom = zoomView.cursorRow + 3;
    if (ChartObject* targets = beatChart.overlay(ObjectKind::TargetRow))
        targets->top = zoomView.cursorRow - 32, targets->bottom = zoomView.cursorRow + 32;
}

void Workspace::startUpChart()
{
    const PositionBar& bar = positionBar;
    beatChart.insert(AddPositionBar, bar.left, bar.top, bar.left + bar.width, bar.top + bar.height);
    beatChart.insert(AddCursorLine);
    beatChart.insert(AddWaveformArea);
    beatChart.insert(AddTargetRow);

    musicPlayer.setTimeFormat(TimeFormat::Normal);
    musicPlayer.setSnap(0, false);
    // This also hides the cursor line, which setShowWaveform ties to the waveform switch.
    zoomView.setShowWaveform(false);
    beatChart.setLayerShown(ObjectKind::Beat, false);
    beatChart.setLayerShown(ObjectKind::Arrow, false);
    zoomView.setCreepingCursor(true);
    musicPlayer.setMuted(false);
    beatChart.setDifficulty(0);

    shellState.songPath.clear();
    shellState.songPathKnown = false;
}

// The result is the reader's alone: what loadMusic makes of the music is not looked at here.
bool Workspace::readSong(const std::string& path)
{
    // The music is loaded once the header is read: the title names the song, else its path.
    return smFile.read(path, [this, &path](const std::string& musicPath) {
        const std::string title = smFile.firstValue("#TITLE");
        musicPlayer.loadMusic(musicPath, title.empty() ? path : title);
    });
}

void Workspace::openMusic(const std::string& path) { musicPlayer.loadMusic(path, path); }

void Workspace::closeSong()
{
    musicPlayer.closeMusic();
    songInfo.reset();
    smFile.clear();
    shellState.songPath.clear();
    shellState.songPathKnown = false;
}

bool Workspace::readSong(const std::string& path, const std::string& musicPath, LoadedMusic&& loaded)
{
    return smFile.read(path, [this, &path, &musicPath, &loaded](const std::string& named) {
        const std::string title = smFile.firstValue("#TITLE");
        // The paths are compared as plain strings, so musicPath should be spelled as musicOfSong
        // returned it. On a mismatch `loaded` is not handed on, and the named file is decoded here
        // instead.
        if (named == musicPath)
            musicPlayer.loadDecodedMusic(named, title.empty() ? path : title, std::move(loaded));
        else
            musicPlayer.loadMusic(named, title.empty() ? path : title);
    });
}

void Workspace::openMusic(const std::string& path, LoadedMusic&& loaded)
{
    musicPlayer.loadDecodedMusic(path, path, std::move(loaded));
}

std::string Workspace::musicOfSong(const std::string& path)
{
    // A read into a workspace of its own, whose messages nobody sees; only the music it names
    // is kept.
    Workspace scratch;
    std::string named;
    // The callback only notes the name, so no music is decoded. The read's result is ignored, so a
    // name found before a later failure is still returned.
    scratch.smFile.read(path, [&named](const std::string& musicPath) { named = musicPath; });
    return named;
}

// Both ways out put the version text back in part 0. The path is not recorded in shellState here.
bool Workspace::writeSong(const std::string& path)
{
    statusBar.setText(0, "Saving Stepmania Format...");
    const SaveOutcome outcome = smFile.write(path, musicPlayer.musicPath);
    if (outcome.result == SaveResult::Failed) {
        // A song that cannot be composed says so as ever; a file that cannot be written names
        // itself and the system's reason.
        windowServices.messageBox(outcome.failure.empty() ? std::string(SaveFailed)
                                                          : "Cannot save " + path + ": " + outcome.failure);
        statusBar.setText(0, ShellState::VersionText);
        return false;
    }
    statusBar.setTitle(songInfo.title.empty() ? path : songInfo.title);
    // Failed has already returned, so any result other than Saved means the file was written with
    // some items left out.
    std::string savedText = outcome.result == SaveResult::Saved
                                ? "File Saved."
                                : "File Saved. Some Items cannot be transferred to SM Format.";
    if (outcome.otherLinks > 0)
        savedText += " The file has " + std::to_string(outcome.otherLinks) +
                     (outcome.otherLinks == 1 ? " other name (a hard link)" : " other names (hard links)") +
                     ": it was rewritten in place, so they show the new song too.";
    windowServices.messageBox(savedText, "File Saved");
    statusBar.setText(0, ShellState::VersionText);
    return true;
}
