// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QMainWindow>
#include <functional>
#include <map>
#include <string>

#include "app/CommandId.h"

class EditView;
class QAction;
class QLabel;

// The fixed-size main window: menu bar, edit view, four-part status bar.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();

    EditView* editView() const { return editView_; }
    QLabel* statusPart(int part) const { return statusParts_[part]; }
    // Menu items by command, so marks can be set by command.
    void registerAction(CommandId command, QAction* action) { actions_[command] = action; }
    QAction* action(CommandId command) const;
    // Asked before the window closes; false keeps it open.
    std::function<bool()> closeRequested;
    // A file was dropped on the window.
    std::function<void(const std::string& path)> fileDropped;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    EditView* editView_ = nullptr;
    QLabel* statusParts_[5] = {};
    std::map<CommandId, QAction*> actions_;
};
