#pragma once
// The program's single instances, built in this order and destroyed in the reverse order.
// The window services come first: every other object may report through them.
#include "app/core/FrameTimer.h"
#include "app/core/ShellState.h"
#include "app/core/SongInfo.h"
#include "app/core/StatusBar.h"
#include "chart/BeatChart.h"
#include "chart/WindowServices.h"
#include "render/ArrowLayer.h"
#include "render/BeatLayer.h"
#include "render/Renderer.h"
#include "render/StopLayer.h"
#include "songfile/SmFile.h"
#include "timeline/MusicPlayer.h"
#include "timeline/PositionBar.h"
#include "timeline/ZoomView.h"

struct AppObjects {
    WindowServices windowServices;
    ShellState shellState; // songPath
    SongInfo songInfo;
    Renderer renderer;
    MusicPlayer musicPlayer;
    FrameTimer frameTimer{true};
    StatusBar statusBar;
    PositionBar positionBar;
    SmFile smFile;
    ZoomView zoomView;
    BeatChart beatChart;
    ArrowLayer arrowLayer;
    BeatLayer beatLayer;
    StopLayer stopLayer;
};

// Start-up after the window exists: status bar part 0, the position bar's height, and the
// renderer. Returns the renderer's result (negative: start-up failed).
int startUpView(int positionBarHeight);
// The rest of start-up once the window is shown: the four screen elements and every view
// option at its start value (each setter also sets its check marks).
void startUpChart();
// One frame, back to front.
bool frameTick();
