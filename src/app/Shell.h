// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <QTimer>
#include <memory>
#include <string>

#include "app/CommandContext.h"
#include "app/CommandId.h"
#include "app/MenuChecks.h"
#include "app/SettingsStore.h"
#include "app/undo/EditHistory.h"
#include "app/undo/HeldNoteKeys.h"
#include "document/FileFlows.h"
#include "document/RecentFiles.h"
#include "render/FramePainter.h"

struct Workspace;
class KeyRouting;
class MainWindow;
class QtWindowBackend;

// The running program: the main window, its frame painter and timers, and the routing of
// commands and input into the workspace.
class Shell : public QObject {
    Q_OBJECT
public:
    // The view choices and recent files are kept in the settings file at settingsPath (none
    // when it is empty).
    Shell(Workspace& workspace, const QString& settingsPath);
    ~Shell() override;

    // Opens the window and sets every start value. False when start-up failed; the reason has
    // been written to stderr and shown when possible.
    bool startUp();
    MainWindow* mainWindow() const { return window_.get(); }
    FileFlows& files() { return files_; }
    FramePainter& painter() { return painter_; }
    const RecentFiles& recentFiles() const { return recent_; }
    EditHistory& history() { return history_; }
    // The seed of the next Shuffle Columns, shown in its menu item.
    uint32_t shuffleSeed() const { return shuffleSeed_; }
    void nextShuffleSeed();
    // Runs a command as a menu item or key would; a number that is no command does nothing.
    void dispatch(CommandId command);
    // Opens a file chosen outside the menus (command line, a file dropped on the window).
    void openPath(const std::string& path);
    // Opens the file given at start once the window has shown its first frame, so the user sees
    // the window (and "Loading...") while the music decodes rather than a blank one.
    void openAfterFirstPaint(const std::string& path);
    // Exit: after the question about unsaved work, stops the music and the view timer and ends
    // the main loop with status 0.
    void exitProgram();
    // Ends the main loop with status 0.
    void quit();
    // Sends the menu's check marks that changed since the last time.
    void refreshMenuChecks();

private:
    bool closeWindow();
    void centreInWorkArea();
    void onTimer(int timerId);
    void idleFrame();
    void connectInput();
    void startUpSettings();
    // Open Recent's items and Clear; false for any other command.
    bool runRecentCommand(CommandId command);
    void rememberFile(const std::string& path);
    void recentFilesChanged();
    void framePresented();
    void openStartFile();
    // Something the view shows may have changed: the next idle tick draws a frame.
    void wantFrame() { frameWanted_ = true; }
    // Runs a command, as one undo step when it changes the song.
    void runRecorded(CommandId command);
    // A key the key routing decided: a held column key is one step up to its release.
    void runKey(CommandId command);
    // Undo and Redo show the step they would take; the title mark follows the saved state.
    void historyChanged();
    // An edit asked for while a loading song is shown: refused, and the status bar says why.
    bool refusedWhileLoading(CommandId command);
    void showShuffleSeed();

    Workspace& workspace_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<QtWindowBackend> backend_;
    FramePainter painter_;
    FileFlows files_;
    CommandContext context_;
    MenuCheckSync menuChecks_;
    SettingsStore settings_;
    RecentFiles recent_;
    EditHistory history_;
    HeldNoteKeys heldKeys_;
    // A left-button press is being recorded until its release.
    bool mouseRecording_ = false;
    uint32_t shuffleSeed_ = 1;
    KeyRouting* keyRouting_ = nullptr;
    QTimer idleTimer_;
    // Idle ticks draw only while something changes: after input or a command, while the music
    // plays (and once more after it stops), and while the frame rate is shown.
    bool frameWanted_ = true;
    bool playedLastTick_ = false;
    // The file given at start, waiting for the first frame on the screen.
    std::string startFile_;
    bool framePresented_ = false;
    QTimer startFileFallback_;
};
