#pragma once
#include <QMainWindow>
#include <functional>
#include <map>
#include <string>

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
    // Menu items by command number, so marks can be set by number.
    void registerAction(int commandId, QAction* action) { actions_[commandId] = action; }
    QAction* action(int commandId) const;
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
    QLabel* statusParts_[4] = {};
    std::map<int, QAction*> actions_;
};
