// SPDX-License-Identifier: GPL-3.0-or-later
// The selection box is drawn over the frame while it is being dragged, also before its corners
// are put in order, and is gone once the button is released.
#include "render/PaintedSession.h"

#include <QColor>
#include <QImage>

namespace {

QColor pixelAfterFrame(PaintedSession& session, int x, int y)
{
    session.painter.frameTick();
    return session.renderer().image().pixelColor(x, y);
}

int blended(int source, int under)
{
    // 128 of 255 of the box colour over what lay beneath.
    return (source * 128 + under * (255 - 128)) / 255;
}

}  // namespace

TEST(SelectionBoxDrawing, HalfTransparentGreenWhileDragging)
{
    PaintedSession song(100000);
    BeatChart* chart = &song.chart();
    const QColor under = pixelAfterFrame(song, 735, 200);
    const QColor outside = pixelAfterFrame(song, 745, 320);

    // From bottom-right up to top-left, right of every marker: the corners are not ordered yet.
    chart->onMouseMove(750, 300);
    chart->onMouseDown(false);
    chart->onMouseMove(720, 150);
    const QColor inside = pixelAfterFrame(song, 735, 200);
    EXPECT_NEAR(inside.red(), blended(66, under.red()), 2);
    EXPECT_NEAR(inside.green(), blended(255, under.green()), 2);
    EXPECT_NEAR(inside.blue(), blended(188, under.blue()), 2);
    EXPECT_EQ(pixelAfterFrame(song, 745, 320), outside);

    chart->onMouseUp();
    EXPECT_EQ(pixelAfterFrame(song, 735, 200), under);
}
