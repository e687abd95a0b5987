#include "app/Shell.h"

#include <QApplication>
#include <QGuiApplication>
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>

#include "app/CommandTable.h"
#include "app/EditView.h"
#include "app/InputRouting.h"
#include "app/KeyRouting.h"
#include "app/MainWindow.h"
#include "app/MenuBuilder.h"
#include "app/QtWindowBackend.h"
#include "app/RecentMenu.h"
#include "app/core/AppObjects.h"
#include "app/core/ViewChoices.h"

Shell::Shell(AppObjects& objects, const QString& settingsPath)
    : objects_(objects)
    , window_(std::make_unique<MainWindow>())
    , backend_(std::make_unique<QtWindowBackend>(window_.get()))
    , settings_(settingsPath)
{
    instance_ = this;
    objects_.windowServices.setBackend(backend_.get());
    connect(backend_.get(), &QtWindowBackend::timerTicked, this, &Shell::onTimer);
    window_->closeRequested = [this] { return closeWindow(); };
    // Opened once the drop has ended, so that questions and messages do not run inside it.
    window_->fileDropped = [this](const std::string& path) {
        QTimer::singleShot(0, this, [this, path] { files_.openPath(path); });
    };
    files_.fileOpened = [this](const std::string& path) { rememberFile(path); };
    buildMenus(window_.get(), [this](CommandId command) { dispatch(command); });
    keyRouting_ = new KeyRouting(window_.get(), [this](CommandId command) { dispatch(command); });
    qApp->installEventFilter(keyRouting_);
    connectInput();
}

Shell::~Shell()
{
    idleTimer_.stop();
    qApp->removeEventFilter(keyRouting_);
    objects_.windowServices.setBackend(nullptr);
    if (instance_ == this)
        instance_ = nullptr;
}

Shell* Shell::instance() { return instance_; }

void Shell::connectInput()
{
    EditView* view = window_->editView();
    connect(view, &EditView::mouseMoved, this, [](int x, int y) { routeMouseMove(x, y); });
    connect(view, &EditView::mousePressed, this, &routeMousePress);
    connect(view, &EditView::mouseReleased, this, &routeMouseRelease);
    connect(view, &EditView::wheelTurned, this, &routeWheel);
}

// The window starts centred in the screen's work area, where the window system allows it.
void Shell::centreInWorkArea()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window_->adjustSize();
    const QRect area = screen->availableGeometry();
    const QSize outer = window_->frameGeometry().size();
    window_->move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

bool Shell::startUp()
{
    objects_.windowServices.setTitle("Varnock Studio");
    // The window exists: the view timer runs from here on.
    FrameTimer::instance()->startTimer(60, ShellState::ViewTimerId);
    const int clientHeight = Renderer::ViewHeight;
    const int result = startUpView(clientHeight - 2);
    if (result < 0) {
        const std::string reason = objects_.renderer.initError().empty()
                                       ? std::string("The renderer could not be started.")
                                       : objects_.renderer.initError();
        std::fprintf(stderr, "varnock-studio: %s\n", reason.c_str());
        if (!objects_.windowServices.script())
            QMessageBox::critical(nullptr, QStringLiteral("Varnock Studio"), toQString(reason));
        return false;
    }
    centreInWorkArea();
    window_->show();
    startUpChart();
    startUpSettings();
    files_.markSaved();

    // Idle frames follow the display refresh; none run while a modal window is open.
    double refresh = 60.0;
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->refreshRate() > 1.0)
        refresh = screen->refreshRate();
    idleTimer_.setTimerType(Qt::PreciseTimer);
    idleTimer_.setInterval(static_cast<int>(1000.0 / refresh));
    connect(&idleTimer_, &QTimer::timeout, this, &Shell::idleFrame);
    idleTimer_.start();
    return true;
}

void Shell::idleFrame()
{
    if (!QApplication::activeModalWidget())
        window_->editView()->update();
}

void Shell::onTimer(int timerId)
{
    if (timerId == ShellState::ViewTimerId)
        ZoomView::instance()->handleViewCommand(19);
}

// The choices of the last run replace the start values; recent files that are gone are dropped.
void Shell::startUpSettings()
{
    applyViewChoices(objects_, settings_.loadView());
    recent_ = RecentFiles(settings_.loadRecentFiles());
    recent_.prune();
    showRecentFiles(*window_, recent_);
    // Files can vanish while the program runs: the list is checked again each time it opens.
    if (QAction* first = window_->action(Command::OpenRecentFirst))
        for (QObject* owner : first->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(owner))
                connect(menu, &QMenu::aboutToShow, this, [this] {
                    const std::vector<std::string> before = recent_.paths();
                    recent_.prune();
                    if (recent_.paths() != before)
                        recentFilesChanged();
                });
}

void Shell::dispatch(CommandId command)
{
    if (!runRecentCommand(command))
        runCommand(command);
}

bool Shell::runRecentCommand(CommandId command)
{
    if (command == Command::ClearRecent) {
        recent_.clear();
        recentFilesChanged();
        return true;
    }
    if (command < Command::OpenRecentFirst || command > Command::OpenRecentLast)
        return false;
    const size_t index = static_cast<size_t>(command - Command::OpenRecentFirst);
    if (index >= recent_.paths().size())
        return true;
    const std::string path = recent_.paths()[index];
    // A file that has gone is named in a message by the open, and leaves the list.
    if (files_.openPath(path)) {
        recent_.prune();
        recentFilesChanged();
    }
    return true;
}

void Shell::rememberFile(const std::string& path)
{
    recent_.add(path);
    recentFilesChanged();
}

void Shell::recentFilesChanged()
{
    settings_.saveRecentFiles(recent_.paths());
    showRecentFiles(*window_, recent_);
}

void Shell::exitProgram()
{
    if (!files_.confirmDiscard())
        return;
    MusicPlayer::instance()->stop();
    FrameTimer::instance()->stopTimer(ShellState::ViewTimerId);
    quit();
}

bool Shell::closeWindow()
{
    if (!files_.confirmDiscard())
        return false;
    // Closing the window stops the music and the view timer before the loop ends.
    MusicPlayer::instance()->stop();
    FrameTimer::instance()->stopTimer(ShellState::ViewTimerId);
    quit();
    return true;
}

void Shell::quit()
{
    settings_.saveView(currentViewChoices(objects_));
    idleTimer_.stop();
    QCoreApplication::exit(0);
}
