/*
 * Brings up the window's objects and draws its frames. startUpView prepares the status bar, the
 * position bar's height and the renderer; startUpChart then inserts the fixed chart objects and
 * puts the view options at their start values. frameTick moves the player on, then draws between
 * beginFrame and endFrame. The objects are reached through instance(), so they must exist before
 * these functions run.
 */
#include "app/core/AppObjects.h"

int startUpView(int positionBarHeight)
{
    // The bar is created first because setText passes nothing on until then.
    StatusBar::instance()->create();
    StatusBar::instance()->setText(0, ShellState::VersionText);
    // Set before startUpChart, which works out the bar's bottom edge from it.
    PositionBar::instance()->height = positionBarHeight;
    return Renderer::instance()->init();
}

void startUpChart()
{
    BeatChart* chart = BeatChart::instance();
    const PositionBar* bar = PositionBar::instance();
    // Corners, not a size: left 10 and width 200 give a right edge of 210.
    chart->insert(AddPositionBar, bar->left, bar->top, bar->left + bar->width, bar->top + bar->height);
    chart->insert(AddCursorLine);
    chart->insert(AddWaveformArea);
    chart->insert(AddTargetRow);

    MusicPlayer::instance()->setTimeFormat(TimeFormat::Normal);
    MusicPlayer::instance()->setSnap(0, false);
    ZoomView::instance()->setShowWaveform(false);
    BeatLayer::instance()->setShown(false);
    ArrowLayer::instance()->setShown(false);
    Renderer::instance()->setShowFramerate(false);
    ZoomView::instance()->setCreepingCursor(true);
    MusicPlayer::instance()->setMuted(false);
    ArrowLayer::instance()->setDifficulty(0);

    ShellState::instance()->songPath.clear();
    ShellState::instance()->songPathKnown = false;
}

bool frameTick()
{
    MusicPlayer::instance()->update();
    Renderer* renderer = Renderer::instance();
    renderer->beginFrame();
    renderer->drawWallpaper(255);
    ZoomView::instance()->drawWaveform();
    BeatLayer::instance()->draw();
    StopLayer::instance()->draw();
    ArrowLayer::instance()->draw();
    MusicPlayer::instance()->updateStatusTexts();
    PositionBar::instance()->draw();
    BeatChart::instance()->drawSelectionBox();
    renderer->endFrame();
    return true;
}
