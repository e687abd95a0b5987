// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery file's timer, its offer at start and the ending signals.
#include "app/RecoveryGuard.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "app/Shell.h"
#include "document/Workspace.h"

namespace {

// The write end is all the handler touches; the main loop reads the other end.
int signalSockets[2] = {-1, -1};

// Signal context allows only async-signal-safe calls, and write is one. The byte makes the other
// socket readable, which wakes the notifier in the main loop.
void onEndingSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
}

} // namespace

RecoveryGuard::RecoveryGuard(Shell& shell, Workspace& workspace, const std::string& folder)
    : shell_(shell), workspace_(workspace), file_(workspace, folder)
{
    timer_.setInterval(WriteIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &RecoveryGuard::keepWork);
    timer_.start();
}

RecoveryGuard::~RecoveryGuard()
{
    // The notifier exists only if watchSignals got its sockets, so the default actions are put
    // back just when handlers were installed.
    if (notifier_) {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
    }
    // An ordinary exit either saved the work or was told to drop it.
    if (!keepOnExit_)
        file_.discard();
}

bool RecoveryGuard::offerRestore()
{
    if (!file_.exists())
        return false;
    const std::string song = file_.songPath();
    const std::string question = "Varnock Studio did not end cleanly last time, and unsaved work" +
                                 (song.empty() ? std::string() : " on " + song) +
                                 " was kept. Restore it?";
    // A refusal removes the copy, so the same work is not offered again at the next start.
    if (!workspace_.windowServices.askYesNo(question)) {
        file_.discard();
        return false;
    }
    EditHistory& history = shell_.history();
    const bool restored = file_.restore();
    history.forget();
    if (restored) {
        // The restored work is unsaved until the user saves it.
        history.stack().resetClean();
        workspace_.statusBar.setTitle(workspace_.songInfo.title.empty() ? song : workspace_.songInfo.title);
    } else {
        shell_.files().markSaved();
    }
    shell_.refreshMenuChecks();
    return restored;
}

void RecoveryGuard::keepWork()
{
    // The work is the song kept aside while a loading one is shown: unchanged since the last
    // write, which must not be replaced by the song shown, nor dropped.
    if (shell_.files().showingLoad())
        return;
    if (shell_.files().hasUnsavedWork())
        file_.write();
    else
        file_.discard();
}

void RecoveryGuard::endOnSignal()
{
    // A song kept aside by a load comes back, so that its work is what is kept.
    shell_.files().cancelLoad();
    workspace_.musicPlayer.stop();
    if (shell_.files().hasUnsavedWork())
        keepOnExit_ = file_.write();
    else
        file_.discard();
    timer_.stop();
    shell_.quit();
}

// The sockets and the notifier come before the handlers, so that a signal's byte has a reader from
// the start. If the pair cannot be made, the signals keep the action they had.
void RecoveryGuard::watchSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(signalSockets[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &RecoveryGuard::signalArrived);
    struct sigaction action = {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    // Slow system calls that a signal interrupts are resumed where the system allows it, instead
    // of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void RecoveryGuard::signalArrived()
{
    // The byte has to be taken out: the notifier fires for as long as its socket is readable.
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(signalSockets[1], &byte, 1);
    endOnSignal();
}
