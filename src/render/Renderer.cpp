#include "render/Renderer.h"

#include <QImage>
#include <QPainter>

#include "chart/WindowServices.h"

struct Renderer::Device {
    QImage backBuffer{Renderer::ViewWidth, Renderer::ViewHeight, QImage::Format_ARGB32_Premultiplied};
    std::unique_ptr<QPainter> painter;
};

Renderer::Renderer() { instance_ = this; }
Renderer::~Renderer()
{
    if (instance_ == this)
        instance_ = nullptr;
}
Renderer* Renderer::instance() { return instance_; }

int Renderer::init()
{
    device_ = std::make_unique<Device>();
    device_->backBuffer.fill(Qt::black);
    return 0;
}

bool Renderer::setShowFramerate(bool shown)
{
    showFramerate = shown;
    WindowServices::instance()->setMenuCheck(40012, shown);
    return true;
}

int Renderer::beginFrame()
{
    frameTimer.tick();
    if (!device_)
        return -1;
    device_->backBuffer.fill(Qt::black);
    device_->painter = std::make_unique<QPainter>(&device_->backBuffer);
    return 0;
}

bool Renderer::drawWallpaper(int, int, int) { return true; }

int Renderer::endFrame()
{
    if (!device_)
        return -1;
    device_->painter.reset();
    return 0;
}

const QImage& Renderer::image() const
{
    static const QImage empty;
    return device_ ? device_->backBuffer : empty;
}
