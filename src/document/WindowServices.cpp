// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/WindowServices.h"


// Keeps the window's state and passes each change on to the backend when there is one, so the
// getters answer the same with or without a screen. Modal questions take another path: the script
// is asked first, then the backend, and with neither the answer is a cancel or No. Message boxes
// are recorded in every case, but shown only with a backend and no script. The backend and the
// script are held as plain pointers that are not deleted here, so both must outlive their use.
void WindowServices::setMenuCheck(int commandId, bool checked)
{
    checks_[commandId] = checked;
    if (backend_)
        backend_->setMenuCheck(commandId, checked);
}

void WindowServices::messageBox(const std::string& text, const std::string& caption)
{
    // A box without a caption of its own gets the platform's default caption.
    const std::string shown = caption.empty() ? std::string("Error") : caption;
    messages_.push_back({text, shown});
    if (backend_ && !script_)
        backend_->showMessage(text, shown);
}

void WindowServices::setStatusText(int part, const std::string& text)
{
    status_[part] = text;
    if (backend_)
        backend_->setStatusText(part, text);
}

void WindowServices::setLoadProgress(int percent)
{
    // A negative percentage becomes -1, the hidden state, and 130 becomes 100.
    percent = percent < 0 ? -1 : percent > 100 ? 100 : percent;
    // The comparison comes after clamping, so 100 followed by 130 reaches the backend once. Hiding
    // a bar that is already hidden sends nothing.
    if (percent == loadProgress_)
        return;
    loadProgress_ = percent;
    if (backend_)
        backend_->setLoadProgress(percent);
}

void WindowServices::setTitle(const std::string& title)
{
    title_ = title;
    if (backend_)
        backend_->setTitle(title);
}

void WindowServices::setModified(bool modified)
{
    modified_ = modified;
    if (backend_)
        backend_->setModified(modified);
}

void WindowServices::setBusyCursor(bool busy)
{
    busy_ = busy;
    if (backend_)
        backend_->setBusyCursor(busy);
}

void WindowServices::paintNow()
{
    if (backend_)
        backend_->paintNow();
}

void WindowServices::startTimer(int timerId, int periodMs)
{
    // Starting a timer that already runs replaces its period, and the backend is told again.
    timers_[timerId] = periodMs;
    if (backend_)
        backend_->startTimer(timerId, periodMs);
}

void WindowServices::stopTimer(int timerId)
{
    timers_.erase(timerId);
    if (backend_)
        backend_->stopTimer(timerId);
}

// Removes and returns the oldest answer, or nullopt for an empty queue. For the file queues the
// element is itself optional, so a scripted cancel (a value holding nullopt) differs from a script
// that has run out.
template <typename T>
static std::optional<T> takeFront(std::deque<T>& queue)
{
    if (queue.empty())
        return std::nullopt;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

std::optional<std::string> WindowServices::openFile(const std::vector<FileFilter>& filters,
                                                    const std::string& defaultSuffix)
{
    // value_or folds both cases, a scripted cancel and an exhausted queue, into a plain cancel.
    if (script_)
        return takeFront(script_->openFile).value_or(std::nullopt);
    return backend_ ? backend_->openFile(filters, defaultSuffix) : std::nullopt;
}

std::optional<std::string> WindowServices::saveFile(const std::string& proposedName,
                                                    const std::vector<FileFilter>& filters,
                                                    const std::string& defaultSuffix)
{
    // Stored before anyone is asked, so the proposed name can be read back even when the save is
    // cancelled.
    proposedSaveName_ = proposedName;
    if (script_)
        return takeFront(script_->saveFile).value_or(std::nullopt);
    return backend_ ? backend_->saveFile(proposedName, filters, defaultSuffix) : std::nullopt;
}

SaveChangesAnswer WindowServices::askSaveChanges(const std::string& question)
{
    if (script_)
        return takeFront(script_->saveChanges).value_or(SaveChangesAnswer::Cancel);
    return backend_ ? backend_->askSaveChanges(question) : SaveChangesAnswer::Cancel;
}

bool WindowServices::askYesNo(const std::string& question)
{
    // Recorded before the answer is found, so scripted and headless questions are listed too.
    questions_.push_back(question);
    if (script_)
        return takeFront(script_->yesNo).value_or(false);
    return backend_ && backend_->askYesNo(question);
}

bool WindowServices::menuCheck(int commandId) const
{
    // find is used because operator[] would insert an entry; a command that was never set reads as
    // unchecked.
    auto it = checks_.find(commandId);
    return it != checks_.end() && it->second;
}

std::string WindowServices::statusText(int part) const
{
    auto it = status_.find(part);
    return it == status_.end() ? std::string() : it->second;
}

bool WindowServices::timerRunning(int timerId) const { return timers_.count(timerId) != 0; }
