// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the unsaved work of a running editor in its recovery file: written every minute while
// there is unsaved work, offered back at the next start, and written once more when SIGTERM or
// SIGINT ends the program (which then ends as Exit would, without asking and without writing
// over the user's files). An ordinary exit removes it.
#include <QObject>
#include <QTimer>
#include <memory>
#include <string>

#include "document/RecoveryFile.h"

class QSocketNotifier;
class Shell;
struct Workspace;

class RecoveryGuard : public QObject {
public:
    static constexpr int WriteIntervalMs = 60 * 1000;

    RecoveryGuard(Shell& shell, Workspace& workspace, const std::string& folder);
    ~RecoveryGuard() override;

    // Once the window is up: asks whether to restore work kept by a program that did not end
    // cleanly, and restores it as unsaved work. True when work was restored.
    bool offerRestore();
    // The minute's write: the work when unsaved, else the copy removed.
    void keepWork();
    // What an ending signal does: the music stops, the work is kept, the main loop ends.
    void endOnSignal();
    // SIGTERM and SIGINT reach endOnSignal through the main loop (a handler may do almost nothing
    // itself). SDL is told to leave the signals alone where it starts.
    void watchSignals();

    RecoveryFile& file() { return file_; }

private:
    void signalArrived();

    Shell& shell_;
    Workspace& workspace_;
    RecoveryFile file_;
    QTimer timer_;
    std::unique_ptr<QSocketNotifier> notifier_;
    // Set once an ending signal kept the work, so the exit leaves the copy for the next start.
    bool keepOnExit_ = false;
};
