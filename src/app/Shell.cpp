#include "app/Shell.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>

#include "app/EditView.h"
#include "app/MainWindow.h"
#include "app/QtWindowBackend.h"
#include "app/core/AppObjects.h"

Shell::Shell(AppObjects& objects)
    : objects_(objects)
    , window_(std::make_unique<MainWindow>())
    , backend_(std::make_unique<QtWindowBackend>(window_.get()))
{
    instance_ = this;
    objects_.windowServices.setBackend(backend_.get());
    connect(backend_.get(), &QtWindowBackend::timerTicked, this, &Shell::onTimer);
    window_->closeRequested = [this] {
        if (!confirmClose())
            return false;
        // Closing the window stops the music and the view timer before the loop ends.
        MusicPlayer::instance()->stop();
        FrameTimer::instance()->stopTimer(ShellState::ViewTimerId);
        quit();
        return true;
    };
    buildMenus();
}

Shell::~Shell()
{
    idleTimer_.stop();
    objects_.windowServices.setBackend(nullptr);
    if (instance_ == this)
        instance_ = nullptr;
}

Shell* Shell::instance() { return instance_; }

bool Shell::startUp()
{
    // The window exists: the view timer runs from here on.
    FrameTimer::instance()->startTimer(60, ShellState::ViewTimerId);
    window_->statusBar(); // created with the window
    const int clientHeight = Renderer::ViewHeight;
    const int result = startUpView(clientHeight - 2);
    if (result < 0) {
        const std::string reason = objects_.renderer.initError().empty()
                                       ? std::string("The renderer could not be started.")
                                       : objects_.renderer.initError();
        std::fprintf(stderr, "varnock-studio: %s\n", reason.c_str());
        QMessageBox::critical(nullptr, QStringLiteral("Varnock Studio"), toQString(reason));
        return false;
    }
    window_->show();
    startUpChart();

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

void Shell::quit()
{
    idleTimer_.stop();
    QCoreApplication::exit(0);
}

bool Shell::confirmClose() { return true; }

void Shell::buildMenus()
{
    QMenu* file = window_->menuBar()->addMenu(QStringLiteral("&File"));
    QAction* exitAction = file->addAction(QStringLiteral("E&xit"));
    window_->registerAction(40015, exitAction);
    connect(exitAction, &QAction::triggered, this, [this] { dispatch(40015); });
}

void Shell::dispatch(CommandId command)
{
    switch (command) {
    case 40015: // Exit
        if (!confirmClose())
            return;
        MusicPlayer::instance()->stop();
        FrameTimer::instance()->stopTimer(ShellState::ViewTimerId);
        quit();
        break;
    default:
        break;
    }
}
