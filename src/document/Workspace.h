// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a user edits and everything the editor keeps about it, headless: the window services
// first (every other object may report through them), the song's properties, the music's
// transport (its audio output opens on the first play), the view state, the song file and the chart. Built in
// this order and destroyed in the reverse order; each object is handed its collaborators.
#include <string>

#include "chart/BeatChart.h"
#include "chart/BeatRange.h"
#include "document/ClickTrack.h"
#include "document/EditorHost.h"
#include "document/FrameTimer.h"
#include "document/MusicLoadJob.h"
#include "document/MusicPlayer.h"
#include "document/PositionBar.h"
#include "document/ShellState.h"
#include "document/ViewLayout.h"
#include "document/StatusBar.h"
#include "document/WindowServices.h"
#include "document/ZoomView.h"
#include "songfile/SmFile.h"
#include "songfile/SongInfo.h"
#include "timeline/Transport.h"

struct Workspace {
    Workspace() = default;
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    WindowServices windowServices;
    ShellState shellState;  // songPath
    SongInfo songInfo;
    Transport transport;
    MusicPlayer musicPlayer{transport, beatChart, zoomView, positionBar, statusBar, windowServices};
    FrameTimer frameTimer;
    StatusBar statusBar{windowServices};
    PositionBar positionBar{transport};
    SmFile smFile{beatChart, songInfo, windowServices};
    ZoomView zoomView{beatChart};
    EditorHost chartHost{musicPlayer, zoomView, positionBar, windowServices};
    BeatChart beatChart{chartHost};
    // The beat range chosen from the cursor; none while inactive.
    BeatRange beatRange;
    // The assist tick and the metronome, as the Sound menu sets them.
    ClickTrack clickTrack;
    // Where the view's parts lie at the view's current size.
    ViewLayout viewLayout;

    // Start-up once the window exists: status bar part 0 and the position bar's height.
    void startUpView(int positionBarHeight);
    // The rest of start-up once the window is shown: the four screen elements and every view
    // option at its start value.
    void startUpChart();

    // The view is now width x height: the layout, the position bar, the screen elements the mouse
    // grabs and the cursor row (kept at the same share of the height) follow it.
    void resizeView(int width, int height, double pixelRatio = 1.0);

    // Reads a song file into the song, its music and the chart; false after the reader's message.
    bool readSong(const std::string& path);
    // Opens a plain music file: the song file's state is cleared first.
    void openMusic(const std::string& path);

    // The same two with the music decoded in the background (MusicLoadJob) from `musicPath`:
    // a song naming another file decodes that one here, as readSong would.
    bool readSong(const std::string& path, const std::string& musicPath, LoadedMusic&& loaded);
    void openMusic(const std::string& path, LoadedMusic&& loaded);
    // The music file a song file names, found as a read finds it, without touching the open
    // song; empty when it names none or cannot be read that far.
    static std::string musicOfSong(const std::string& path);
    // Writes the song to `path`, telling the user how it went; true when it was written.
    bool writeSong(const std::string& path);
    // Empties the song: no music, properties or file read, and no path it was read from or saved
    // to, so nothing of a song half read can be saved over a file.
    void closeSong();
};
