// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QWidget>

class FramePainter;

// The edit view, 794 x 524 at the least and as large as the window makes it. Every paint draws a
// frame, then presents the renderer's back buffer.
class EditView : public QWidget {
    Q_OBJECT
public:
    explicit EditView(QWidget* parent = nullptr);
    // The painter whose frames the view shows; without one the view stays black.
    void setPainter(FramePainter* painter) { painter_ = painter; }
    // Shows the last frame drawn at once, without drawing a new one.
    void presentNow();

signals:
    void mouseMoved(int x, int y);
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
    void mouseReleased(Qt::MouseButton button);
    void wheelTurned(int delta, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
    // A frame has been put on the screen.
    void framePresented();
    // The view now has this size, in its own (device-independent) pixels.
    void viewResized(int width, int height, double pixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QSize sizeHint() const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QPoint clamped(const QPointF& position) const;
    FramePainter* painter_ = nullptr;
    QPoint lastMove_{-1, -1};
    bool presentOnly_ = false;
    double pixelRatio_ = 1.0;
};
