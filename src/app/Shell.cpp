// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Shell.h"

#include <QApplication>
#include <QGuiApplication>
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>

#include "app/CommandTable.h"
#include "app/Commands.h"
#include "app/EditView.h"
#include "app/InputRouting.h"
#include "app/KeyRouting.h"
#include "app/MainWindow.h"
#include "app/MenuBuilder.h"
#include "app/QtWindowBackend.h"
#include "app/ChartMenu.h"
#include "app/RecentMenu.h"
#include "app/ViewChoices.h"
#include "app/undo/UndoNames.h"
#include "document/Workspace.h"

// Ties the window, painter, files and edit history to the workspace and routes input into them.
// Menu commands go to dispatch; keys go to runKey, which offers them to the held note keys before
// falling back to dispatch. Both paths then refresh the click track, ask for a frame and update
// the menu checks. Asking for a frame only sets a flag, which idleFrame turns into a view update
// on a later tick. The constructor makes the connections, startUp then starts the painter, window,
// settings and idle timer, and quit saves the settings before ending the main loop.
Shell::Shell(Workspace& workspace, const QString& settingsPath)
    : workspace_(workspace)
    , window_(std::make_unique<MainWindow>())
    , backend_(std::make_unique<QtWindowBackend>(window_.get()))
    , painter_(workspace)
    , files_(workspace, [this] { drawFrameNow(painter_, workspace_.windowServices); })
    , context_{workspace, painter_, files_, *this}
    , settings_(settingsPath)
    , history_(workspace)
    , heldKeys_(history_, workspace.beatChart, [this](CommandId command) { runCommand(context_, command); })
{
    // Members are built in the order they are declared, files_ before history_, so files_ can be
    // given the history only now.
    files_.setHistory(&history_);
    history_.changed = [this] { historyChanged(); };
    workspace_.windowServices.setBackend(backend_.get());
    window_->editView()->setPainter(&painter_);
    connect(backend_.get(), &QtWindowBackend::timerTicked, this, &Shell::onTimer);
    window_->closeRequested = [this] { return closeWindow(); };
    // Opened once the drop has ended, so that questions and messages do not run inside it.
    window_->fileDropped = [this](const std::string& path) {
        QTimer::singleShot(0, this, [this, path] { openPath(path); });
    };
    files_.fileOpened = [this](const std::string& path) { rememberFile(path); };
    buildMenus(window_.get(), workspace_.windowServices, [this](CommandId command) { dispatch(command); });
    keyRouting_ = new KeyRouting(window_.get(), [this](CommandId command) { runKey(command); });
    // Installed on the application, the filter sees key events before the widget they are meant
    // for does.
    qApp->installEventFilter(keyRouting_);
    connectInput();
    connect(window_->editView(), &EditView::framePresented, this, &Shell::framePresented);
    // A window that is never exposed (started minimised, say) still opens its file.
    startFileFallback_.setSingleShot(true);
    startFileFallback_.setInterval(1000);
    connect(&startFileFallback_, &QTimer::timeout, this, &Shell::openStartFile);
    // The menus have been built by now, so the Undo, Redo and Shuffle Columns items can be found
    // and given their first texts.
    historyChanged();
    showShuffleSeed();
}

void Shell::nextShuffleSeed()
{
    ++shuffleSeed_;
    showShuffleSeed();
}

void Shell::showShuffleSeed()
{
    if (QAction* action = window_->action(CommandId::ShuffleColumns))
        action->setText(QStringLiteral("Shuffle Columns (Seed %1)").arg(shuffleSeed_));
}

Shell::~Shell()
{
    idleTimer_.stop();
    qApp->removeEventFilter(keyRouting_);
    // The view and the window services point at painter_ and backend_. Both are cleared here
    // because painter_ is destroyed before window_, and the workspace is only referenced, so it
    // lives on after this object.
    window_->editView()->setPainter(nullptr);
    workspace_.windowServices.setBackend(nullptr);
}

void Shell::connectInput()
{
    EditView* view = window_->editView();
    connect(view, &EditView::viewResized, this, [this](int width, int height, double pixelRatio) {
        workspace_.resizeView(width, height, pixelRatio);
        wantFrame();
    });
    // The chart's rectangles are in the stage's coordinates.
    connect(view, &EditView::mouseMoved, this, [this](int x, int y) {
        routeMouseMove(workspace_, x - workspace_.viewLayout.stageLeft(), y);
        wantFrame();
        refreshMenuChecks();
    });
    connect(view, &EditView::mousePressed, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
                // A press and its drag up to the release are one step; the middle button's
                // marker is one of its own.
                const bool left = button == Qt::LeftButton;
                heldKeys_.endAll();
                // The middle button marks a beat.
                if (button == Qt::MiddleButton && refusedWhileLoading(CommandId::MarkBeatHere))
                    return;
                const bool recorded = (left && !mouseRecording_) || button == Qt::MiddleButton;
                // A left press is named once it is known what it grabbed.
                if (recorded)
                    history_.begin(left ? QString() : undoTextOf(CommandId::MarkBeatHere));
                routeMousePress(context_, button, modifiers, buttons);
                if (left && files_.showingLoad() && dragEdits(workspace_.beatChart.grabbedKind)) {
                    // While a loading song shows, a press still seeks, selects and moves the view;
                    // one that grabbed what its drag would move is let go at once.
                    routeMouseRelease(workspace_, Qt::LeftButton);
                    workspace_.statusBar.setText(0, FileFlows::RefusedWhileLoadingText);
                }
                wantFrame();
                if (left && recorded) {
                    mouseRecording_ = true;
                    history_.rename(dragUndoText(workspace_.beatChart.grabbedKind));
                } else if (recorded) {
                    history_.end();
                }
                refreshMenuChecks();
            });
    connect(view, &EditView::mouseReleased, this, [this](Qt::MouseButton button) {
        routeMouseRelease(workspace_, button);
        wantFrame();
        if (button == Qt::LeftButton && mouseRecording_) {
            mouseRecording_ = false;
            history_.end();
        }
        refreshMenuChecks();
    });
    connect(view, &EditView::wheelTurned, this,
            [this](int delta, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
                routeWheel(workspace_, delta, modifiers, buttons);
                wantFrame();
                refreshMenuChecks();
            });
}

void Shell::refreshMenuChecks()
{
    menuChecks_.refresh(context_);
    showChartChoices(*window_, workspace_.smFile);
}

// The window starts centred in the screen's work area, where the window system allows it.
void Shell::centreInWorkArea()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window_->adjustSize();
    const QRect area = screen->availableGeometry();
    const QSize outer = window_->frameGeometry().size();
    // In a work area 1920 wide that starts at x = 0, a window 1000 wide gets its left edge at 460.
    // Adding area.x() and area.y() keeps it centred when a panel shifts the work area.
    window_->move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

bool Shell::startUp()
{
    workspace_.windowServices.setTitle("Varnock Studio");
    // The window exists: the view timer runs from here on.
    FrameTimer::startTimer(workspace_.windowServices, 60, ShellState::ViewTimerId);
    workspace_.startUpView(workspace_.viewLayout.height() - 2);
    const int result = painter_.init();
    if (result < 0) {
        const std::string reason = painter_.renderer().initError().empty()
                                       ? std::string("The renderer could not be started.")
                                       : painter_.renderer().initError();
        std::fprintf(stderr, "varnock-studio: %s\n", reason.c_str());
        // The box is modal and would wait for a click, so a scripted run gets only the line on
        // stderr.
        if (!workspace_.windowServices.script()) {
            QMessageBox box(QMessageBox::Critical, QStringLiteral("Varnock Studio"), toQString(reason), QMessageBox::Ok);
            box.setTextFormat(Qt::PlainText);
            box.exec();
        }
        return false;
    }
    // With no kept geometry the array is empty and restoreGeometry returns false, which leads to
    // the centred start position.
    if (!window_->restoreGeometry(settings_.loadWindowGeometry()))
        centreInWorkArea();
    window_->show();
    workspace_.startUpChart();
    painter_.renderer().setShowFramerate(false);
    // Runs after startUpChart, so that the kept choices have the last word over the start values.
    startUpSettings();
    refreshMenuChecks();
    // Comes after the start chart and the settings, so that nothing set up so far counts as
    // unsaved work.
    files_.markSaved();

    // Idle frames follow the display refresh; none run while a modal window is open.
    double refresh = 60.0;
    // A missing screen or a rate of 1 Hz or less leaves the 60 Hz default, which also keeps the
    // division below away from zero.
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->refreshRate() > 1.0)
        refresh = screen->refreshRate();
    idleTimer_.setTimerType(Qt::PreciseTimer);
    // The cast drops the fraction: 60 Hz gives 16 ms and 144 Hz gives 6 ms, so ticks come slightly
    // faster than the display refreshes.
    idleTimer_.setInterval(static_cast<int>(1000.0 / refresh));
    connect(&idleTimer_, &QTimer::timeout, this, &Shell::idleFrame);
    idleTimer_.start();
    return true;
}

void Shell::idleFrame()
{
    // Edits made during playback reach the ticks before the music does.
    workspace_.clickTrack.refresh(workspace_.beatChart, workspace_.transport);
    // The click track above is refreshed even under a modal window; polling the load and drawing
    // wait until it has closed.
    if (QApplication::activeModalWidget())
        return;
    // The music loading in the background: its progress, and the open once it is ready.
    if (files_.pollLoad()) {
        frameWanted_ = true;
        refreshMenuChecks();
    }
    const bool playing = workspace_.musicPlayer.isPlaying();
    if (!frameWanted_ && !playing && !playedLastTick_ && !painter_.renderer().showFramerate)
        return;
    // Cleared before the checks and the update, so a request made from here on still counts for
    // the next tick.
    frameWanted_ = false;
    playedLastTick_ = playing;
    refreshMenuChecks();
    window_->editView()->update();
}

void Shell::onTimer(int timerId)
{
    if (timerId == ShellState::ViewTimerId)
        workspace_.zoomView.creepTick(workspace_.musicPlayer.isPlaying());
}

// The choices of the last run replace the start values; recent files that are gone are dropped.
void Shell::startUpSettings()
{
    applyViewChoices(workspace_, painter_.renderer(), settings_.loadView());
    recent_ = RecentFiles(settings_.loadRecentFiles());
    recent_.prune();
    showRecentFiles(*window_, recent_);
    // Files can vanish while the program runs: the list is checked again each time it opens.
    if (QAction* first = window_->action(CommandId::RecentFile1))
        for (QObject* owner : first->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(owner))
                connect(menu, &QMenu::aboutToShow, this, [this] {
                    // The list before and after is compared so that the settings file is written
                    // and the items are refilled only when a file has dropped out.
                    const std::vector<std::string> before = recent_.paths();
                    recent_.prune();
                    if (recent_.paths() != before)
                        recentFilesChanged();
                });
}

bool Shell::refusedWhileLoading(CommandId command)
{
    // While a loading song is shown, the song kept aside comes back on a cancel: an edit made
    // now would be lost then, so none is made.
    const bool edits = command == CommandId::Undo || command == CommandId::Redo || !undoTextOf(command).isEmpty() ||
                       !chartListUndoTextOf(command).isEmpty();
    if (!edits || !files_.showingLoad())
        return false;
    workspace_.statusBar.setText(0, FileFlows::RefusedWhileLoadingText);
    return true;
}

void Shell::dispatch(CommandId command)
{
    if (refusedWhileLoading(command))
        return;
    heldKeys_.before(command);
    if (!runRecentCommand(command))
        runRecorded(command);
    workspace_.clickTrack.refresh(workspace_.beatChart, workspace_.transport);
    wantFrame();
    refreshMenuChecks();
}

void Shell::runKey(CommandId command)
{
    if (refusedWhileLoading(command))
        return;
    if (!heldKeys_.key(command)) {
        dispatch(command);
        return;
    }
    workspace_.clickTrack.refresh(workspace_.beatChart, workspace_.transport);
    wantFrame();
    refreshMenuChecks();
}

void Shell::runRecorded(CommandId command)
{
    // Undo and Redo move through the history and so must not be recorded as steps themselves.
    if (command == CommandId::Undo) {
        history_.undo();
        return;
    }
    if (command == CommandId::Redo) {
        history_.redo();
        return;
    }
    if (const QString chartText = chartListUndoTextOf(command); !chartText.isEmpty()) {
        // The command is handed over as a callback, so the history decides what to do around it.
        // This test comes first: a command with a chart list text never reaches the plain
        // recording below.
        history_.recordChartList(chartText, [this, command] { runCommand(context_, command); });
        return;
    }
    const QString text = undoTextOf(command);
    // A command without an undo text runs unrecorded and leaves no step.
    if (text.isEmpty()) {
        runCommand(context_, command);
        return;
    }
    history_.begin(text);
    runCommand(context_, command);
    history_.end();
}

void Shell::historyChanged()
{
    auto show = [this](CommandId command, const char* verb, bool possible, const QString& step) {
        if (QAction* action = window_->action(command)) {
            // With the step "Shuffle Columns" the item reads "Undo Shuffle Columns"; with no step
            // it is just "Undo".
            action->setText(step.isEmpty() ? QString::fromLatin1(verb)
                                           : QString::fromLatin1(verb) + QLatin1Char(' ') + step);
            action->setEnabled(possible);
        }
    };
    show(CommandId::Undo, "Undo", history_.canUndo(), history_.undoText());
    show(CommandId::Redo, "Redo", history_.canRedo(), history_.redoText());
    workspace_.windowServices.setModified(!history_.atSavedState());
}

void Shell::openPath(const std::string& path)
{
    // Any step a held key still has open is closed before another song takes the place of this
    // one.
    heldKeys_.endAll();
    files_.openPath(path);
    wantFrame();
    refreshMenuChecks();
}

// If a frame has already been shown, the open is queued at once. Otherwise it waits for
// framePresented or the fallback timer, whichever comes first.
void Shell::openAfterFirstPaint(const std::string& path)
{
    startFile_ = path;
    if (framePresented_) {
        QTimer::singleShot(0, this, &Shell::openStartFile);
        return;
    }
    startFileFallback_.start();
}

void Shell::framePresented()
{
    // The view reports each frame, but only the first one may start the open.
    if (framePresented_)
        return;
    framePresented_ = true;
    // After this paint has reached the screen, not inside it.
    if (!startFile_.empty())
        QTimer::singleShot(0, this, &Shell::openStartFile);
}

// Both the first frame and the fallback timer can lead here. The first call takes the path and
// empties startFile_, so a second one returns without opening the file again.
void Shell::openStartFile()
{
    startFileFallback_.stop();
    if (startFile_.empty())
        return;
    const std::string path = std::move(startFile_);
    // A moved-from string may hold anything, so it is emptied explicitly for the test above.
    startFile_.clear();
    openPath(path);
}

bool Shell::runRecentCommand(CommandId command)
{
    if (command == CommandId::ClearRecent) {
        recent_.clear();
        recentFilesChanged();
        return true;
    }
    if (command < CommandId::RecentFile1 || command > CommandId::RecentFile10)
        return false;
    // Relies on the ten recent-file commands having consecutive numbers: RecentFile3 gives index
    // 2.
    const size_t index = static_cast<size_t>(commandNumber(command) - commandNumber(CommandId::RecentFile1));
    // An item with no file behind it still counts as handled, so dispatch does not go on to run it
    // as an ordinary command.
    if (index >= recent_.paths().size())
        return true;
    // A copy, not a reference: a successful open can call rememberFile, which changes the list
    // while the path is still in use.
    const std::string path = recent_.paths()[index];
    // A file that has gone is named in a message by the open, and leaves the list.
    if (files_.openPath(path)) {
        recent_.prune();
        recentFilesChanged();
    }
    return true;
}

void Shell::rememberFile(const std::string& path)
{
    recent_.add(path);
    recentFilesChanged();
}

// Each change to the list comes through here, so that the settings file and the menu keep showing
// the same files.
void Shell::recentFilesChanged()
{
    settings_.saveRecentFiles(recent_.paths());
    showRecentFiles(*window_, recent_);
}

void Shell::exitProgram()
{
    heldKeys_.endAll();
    // Nothing has been stopped yet, so after a refusal the program simply carries on. closeWindow
    // follows the same order.
    if (!files_.confirmDiscard())
        return;
    workspace_.musicPlayer.stop();
    FrameTimer::stopTimer(workspace_.windowServices, ShellState::ViewTimerId);
    quit();
}

// The result tells the window whether it may close: false when the user wants to keep the unsaved
// work.
bool Shell::closeWindow()
{
    heldKeys_.endAll();
    if (!files_.confirmDiscard())
        return false;
    // Closing the window stops the music and the view timer before the loop ends.
    workspace_.musicPlayer.stop();
    FrameTimer::stopTimer(workspace_.windowServices, ShellState::ViewTimerId);
    quit();
    return true;
}

// Asks no question, so callers must settle unsaved work first, as exitProgram, closeWindow and
// RecoveryGuard::endOnSignal do. The settings are taken while the window and renderer still exist;
// exit only tells the main loop to end, and control returns to the caller.
void Shell::quit()
{
    settings_.saveView(currentViewChoices(workspace_, painter_.renderer()));
    settings_.saveWindowGeometry(window_->saveGeometry());
    idleTimer_.stop();
    QCoreApplication::exit(0);
}
