// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the program asks of the window system passes through here: check marks, message
// boxes, status texts, the title, the busy cursor and the view timer. The state a user would see
// is kept here too, so a headless run (and a test) can read it back; a backend shows it on screen.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Reporter.h"

struct FileFilter {
    std::string text;     // "MP3 Audio (*.mp3)"
    std::string patterns; // "*.mp3 *.MP3"
};

enum class SaveChangesAnswer { Save, Discard, Cancel };

// The on-screen side. The Qt shell implements it; without one the program runs headless.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    virtual void setMenuCheck(int commandId, bool checked) = 0;
    virtual void showMessage(const std::string& text, const std::string& caption) = 0;
    virtual void setStatusText(int part, const std::string& text) = 0;
    virtual void setTitle(const std::string& title) = 0;
    // The title's mark of unsaved work.
    virtual void setModified(bool) {}
    virtual void setBusyCursor(bool busy) = 0;
    virtual void paintNow() = 0;
    virtual void startTimer(int timerId, int periodMs) = 0;
    virtual void stopTimer(int timerId) = 0;
    virtual std::optional<std::string> openFile(const std::vector<FileFilter>& filters,
                                                const std::string& defaultSuffix) = 0;
    virtual std::optional<std::string> saveFile(const std::string& proposedName,
                                                const std::vector<FileFilter>& filters,
                                                const std::string& defaultSuffix) = 0;
    virtual SaveChangesAnswer askSaveChanges(const std::string& question) = 0;
    // A question answered Yes or No; No unless the backend asks.
    virtual bool askYesNo(const std::string&) { return false; }
    // The progress bar of a load in the background: 0..100, or -1 to hide it.
    virtual void setLoadProgress(int) {}
};

struct MessageRecord {
    std::string text;
    std::string caption;
};

// Answers for modal questions, used instead of showing them (tests, scripts).
struct ScriptedAnswers {
    std::deque<std::optional<std::string>> openFile;  // nullopt = cancelled
    std::deque<std::optional<std::string>> saveFile;  // nullopt = cancelled
    std::deque<SaveChangesAnswer> saveChanges;
    std::deque<bool> yesNo;  // an unanswered question is No
    // Called with the dialog object and its resource number instead of running it modally;
    // returns the dialog's result (1 OK, 2 Cancel).
    std::function<int(void* dialog, int dialogId)> dialog;
};

class WindowServices : public Reporter {
public:
    WindowServices() = default;
    WindowServices(const WindowServices&) = delete;
    WindowServices& operator=(const WindowServices&) = delete;

    void setBackend(WindowBackend* backend) { backend_ = backend; }
    WindowBackend* backend() const { return backend_; }
    // With a script, modal questions are answered from it and never shown.
    void setScript(ScriptedAnswers* script) { script_ = script; }
    ScriptedAnswers* script() const { return script_; }

    void setMenuCheck(int commandId, bool checked);
    // A message box with one OK button; an empty caption shows as "Error".
    void messageBox(const std::string& text, const std::string& caption = {});
    void report(const std::string& text, const std::string& caption = {}) override { messageBox(text, caption); }
    void setStatusText(int part, const std::string& text);
    // The status bar's progress bar of a load: 0..100 shows it, -1 hides it.
    void setLoadProgress(int percent);
    void setTitle(const std::string& title);
    // The title shows the mark of unsaved work exactly while this is set.
    void setModified(bool modified);
    void setBusyCursor(bool busy);
    void paintNow();
    void startTimer(int timerId, int periodMs);
    void stopTimer(int timerId);
    std::optional<std::string> openFile(const std::vector<FileFilter>& filters,
                                        const std::string& defaultSuffix);
    std::optional<std::string> saveFile(const std::string& proposedName,
                                        const std::vector<FileFilter>& filters,
                                        const std::string& defaultSuffix);
    SaveChangesAnswer askSaveChanges(const std::string& question);
    bool askYesNo(const std::string& question);
    // The Yes/No questions asked so far.
    const std::vector<std::string>& questions() const { return questions_; }

    // What a user would see now.
    bool menuCheck(int commandId) const;
    const std::map<int, bool>& menuChecks() const { return checks_; }
    std::string statusText(int part) const;
    // The percentage the progress bar shows, or -1 while it is hidden.
    int loadProgress() const { return loadProgress_; }
    const std::string& title() const { return title_; }
    bool modified() const { return modified_; }
    bool busyCursor() const { return busy_; }
    bool timerRunning(int timerId) const;
    const std::string& lastProposedSaveName() const { return proposedSaveName_; }
    const std::vector<MessageRecord>& messages() const { return messages_; }
    void clearMessages() { messages_.clear(); }

private:
    WindowBackend* backend_ = nullptr;
    ScriptedAnswers* script_ = nullptr;
    std::map<int, bool> checks_;
    std::map<int, std::string> status_;
    int loadProgress_ = -1;
    std::map<int, int> timers_;
    std::string title_;
    bool modified_ = false;
    bool busy_ = false;
    std::vector<MessageRecord> messages_;
    std::string proposedSaveName_;
    std::vector<std::string> questions_;
};
