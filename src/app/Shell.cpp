#include "app/Shell.h"

#include <QApplication>
#include <QGuiApplication>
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
#include "app/core/AppObjects.h"

Shell::Shell(AppObjects& objects)
    : objects_(objects)
    , window_(std::make_unique<MainWindow>())
    , backend_(std::make_unique<QtWindowBackend>(window_.get()))
{
    instance_ = this;
    objects_.windowServices.setBackend(backend_.get());
    connect(backend_.get(), &QtWindowBackend::timerTicked, this, &Shell::onTimer);
    window_->closeRequested = [this] { return closeWindow(); };
    // Opened once the drop has ended, so that questions and messages do not run inside it.
    window_->fileDropped = [this](const std::string& path) {
        QTimer::singleShot(0, this, [this, path] { files_.openPath(path); });
    };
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
        if (!objects_.windowServices.script()) {
            QMessageBox box(QMessageBox::Critical, QStringLiteral("Varnock Studio"), toQString(reason), QMessageBox::Ok);
            box.setTextFormat(Qt::PlainText);
            box.exec();
        }
        return false;
    }
    centreInWorkArea();
    window_->show();
    startUpChart();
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

void Shell::dispatch(CommandId command) { runCommand(command); }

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
    idleTimer_.stop();
    QCoreApplication::exit(0);
}
