#pragma once
#include <QObject>
#include <QTimer>
#include <memory>

#include "chart/Types.h"

struct AppObjects;
class MainWindow;
class QtWindowBackend;

// The running program: the main window, its timers, and the routing of commands and input
// into the application objects.
class Shell : public QObject {
    Q_OBJECT
public:
    explicit Shell(AppObjects& objects);
    ~Shell() override;
    static Shell* instance();

    // Opens the window and sets every start value. False when start-up failed; the reason has
    // been written to stderr and shown when possible.
    bool startUp();
    MainWindow* mainWindow() const { return window_.get(); }
    // Runs a command by number, as a menu item or key would.
    void dispatch(CommandId command);
    // Ends the main loop with status 0 (Exit, closing the window).
    void quit();
    // False when the user cancelled (asked about unsaved work).
    bool confirmClose();

private:
    void onTimer(int timerId);
    void idleFrame();
    void buildMenus();

    static inline Shell* instance_ = nullptr;
    AppObjects& objects_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<QtWindowBackend> backend_;
    QTimer idleTimer_;
};
