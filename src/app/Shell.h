#pragma once
#include <QObject>
#include <QTimer>
#include <memory>
#include <string>

#include "app/FileFlows.h"
#include "app/core/RecentFiles.h"
#include "app/core/SettingsStore.h"
#include "chart/Types.h"

struct AppObjects;
class KeyRouting;
class MainWindow;
class QtWindowBackend;

// The running program: the main window, its timers, and the routing of commands and input
// into the application objects.
class Shell : public QObject {
    Q_OBJECT
public:
    // The view choices and recent files are kept in the settings file at settingsPath (none
    // when it is empty).
    Shell(AppObjects& objects, const QString& settingsPath);
    ~Shell() override;
    static Shell* instance();

    // Opens the window and sets every start value. False when start-up failed; the reason has
    // been written to stderr and shown when possible.
    bool startUp();
    MainWindow* mainWindow() const { return window_.get(); }
    FileFlows& files() { return files_; }
    const RecentFiles& recentFiles() const { return recent_; }
    // Runs a command by number, as a menu item or key would; other numbers do nothing.
    void dispatch(CommandId command);
    // Exit: after the question about unsaved work, stops the music and the view timer and ends
    // the main loop with status 0.
    void exitProgram();
    // Ends the main loop with status 0.
    void quit();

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

    static inline Shell* instance_ = nullptr;
    AppObjects& objects_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<QtWindowBackend> backend_;
    FileFlows files_;
    SettingsStore settings_;
    RecentFiles recent_;
    KeyRouting* keyRouting_ = nullptr;
    QTimer idleTimer_;
};
