// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EditView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>

#include "render/FramePainter.h"

// Shows the rendered frame and passes mouse input on as signals. A normal paint advances the frame
// painter by one tick and then draws its image, while presentNow() draws the image as it is. Mouse
// positions are clamped to the view, and lastMove_ remembers the last one reported, so that
// presses and releases follow a move to their own place.
EditView::EditView(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(Renderer::ViewWidth, Renderer::ViewHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void EditView::presentNow()
{
    presentOnly_ = true;
    // repaint() paints before it returns, unlike update(), so the flag covers just this paint.
    repaint();
    presentOnly_ = false;
}

void EditView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!painter_) {
        // The widget is marked opaque and Qt does not clear it, so every pixel must be filled
        // here.
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // A window moved to a screen of another pixel ratio keeps its size but needs a new buffer.
    if (devicePixelRatioF() != pixelRatio_) {
        // Stored before the signal, so the next paint does not report the same change again.
        pixelRatio_ = devicePixelRatioF();
        emit viewResized(width(), height(), pixelRatio_);
    }
    if (!presentOnly_)
        painter_->frameTick();
    painter.drawImage(0, 0, painter_->renderer().image());
    emit framePresented();
}

QSize EditView::sizeHint() const { return {Renderer::ViewWidth, Renderer::ViewHeight}; }

void EditView::resizeEvent(QResizeEvent* event)
{
    pixelRatio_ = devicePixelRatioF();
    emit viewResized(event->size().width(), event->size().height(), pixelRatio_);
}

QPoint EditView::clamped(const QPointF& position) const
{
    // The inner max keeps the upper bound at 0 or more, as std::clamp requires. In a view 640
    // wide, 700 becomes 639 and -5 becomes 0; such positions arrive when a drag leaves the view.
    const int x = std::clamp(static_cast<int>(position.x()), 0, std::max(width(), 1) - 1);
    const int y = std::clamp(static_cast<int>(position.y()), 0, std::max(height(), 1) - 1);
    return {x, y};
}

void EditView::mouseMoveEvent(QMouseEvent* event)
{
    lastMove_ = clamped(event->position());
    emit mouseMoved(lastMove_.x(), lastMove_.y());
}

void EditView::mousePressEvent(QMouseEvent* event)
{
    // The chart picks at the last move's position, so a press elsewhere is a move first.
    const QPoint at = clamped(event->position());
    if (at != lastMove_) {
        lastMove_ = at;
        emit mouseMoved(at.x(), at.y());
    }
    emit mousePressed(event->button(), event->modifiers(), event->buttons());
}

void EditView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = clamped(event->position());
    // Reports the end of a drag before the release, so listeners finish it where the button came
    // up.
    if (at != lastMove_) {
        lastMove_ = at;
        emit mouseMoved(at.x(), at.y());
    }
    emit mouseReleased(event->button());
}

// A quick second click is not a second press.
void EditView::mouseDoubleClickEvent(QMouseEvent*) {}

void EditView::wheelEvent(QWheelEvent* event)
{
    emit wheelTurned(event->angleDelta().y(), event->modifiers(), event->buttons());
    // Accepting the event keeps Qt from offering it to the parent widget as well.
    event->accept();
}
