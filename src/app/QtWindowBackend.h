// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <map>

#include "document/WindowServices.h"

// Implements the window services' backend on a MainWindow, so that callers name commands, status
// parts and timers by plain numbers and pass texts as bytes. Calls go one way, from the services
// to the widgets; timers come back as the timerTicked signal with the id they were started with,
// again and again until stopTimer.
class MainWindow;
class QProgressBar;
class QTimer;

// Shows what the window services are asked to show, on the main window.
class QtWindowBackend : public QObject, public WindowBackend {
    Q_OBJECT
public:
    // The window is not owned and must outlive the calls made here.
    explicit QtWindowBackend(MainWindow* window);
    ~QtWindowBackend() override;

    void setMenuCheck(int commandId, bool checked) override;
    void showMessage(const std::string& text, const std::string& caption) override;
    void setStatusText(int part, const std::string& text) override;
    void setTitle(const std::string& title) override;
    void setModified(bool modified) override;
    void setBusyCursor(bool busy) override;
    void paintNow() override;
    void startTimer(int timerId, int periodMs) override;
    void stopTimer(int timerId) override;
    std::optional<std::string> openFile(const std::vector<FileFilter>& filters,
                                        const std::string& defaultSuffix) override;
    std::optional<std::string> saveFile(const std::string& proposedName, const std::vector<FileFilter>& filters,
                                        const std::string& defaultSuffix) override;
    SaveChangesAnswer askSaveChanges(const std::string& question) override;
    bool askYesNo(const std::string& question) override;
    void setLoadProgress(int percent) override;

signals:
    void timerTicked(int timerId);

private:
    MainWindow* window_;
    // Timers by id, owned as children of this object; entries are never removed, only stopped.
    std::map<int, QTimer*> timers_;
    // True while this object's wait cursor is set; setBusyCursor alone changes it.
    bool busy_ = false;
    QProgressBar* loadProgress_ = nullptr;  // made on the first load, owned by the status bar
};

QString toQString(const std::string& bytes);
std::string fromQString(const QString& text);
