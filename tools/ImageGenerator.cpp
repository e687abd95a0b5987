// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's own images: the wallpaper, the receptor, animation and arrow sheets, the
// dotted-line and crosshatch textures, the snap-marker sheet, the note-kind sheet and the window icon.
//
//   varnock-imagegen <output folder>
//
// Each sheet keeps the cell layout the renderer cuts it by, and its background is the sheet's
// colour key, which the renderer turns transparent. Shapes are drawn antialiased on a transparent
// canvas first and the key fills only what stayed fully transparent, so the soft edges keep
// their own alpha. All sizes are powers of two, so nothing is rescaled on load.
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QTransform>
#include <cmath>
#include <cstdio>

namespace {

const QColor MagentaKey(255, 0, 255);
const QColor GreyKey(0x44, 0x42, 0x44);
const QColor WhiteKey(255, 255, 255);
const QColor BlackKey(0, 0, 0);

// Note colours by colour class: 4th red, 8th blue, 12th purple, 16th yellow, 24th magenta,
// 32nd orange, 48th green, 64th cyan.
const QColor NoteColours[8] = {
    QColor(236, 44, 44),  QColor(46, 96, 255),  QColor(156, 52, 204), QColor(250, 214, 30),
    QColor(238, 52, 214), QColor(255, 140, 36), QColor(44, 200, 70),  QColor(70, 226, 240),
};

QImage transparentCanvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Every fully transparent pixel becomes the key colour; no drawn pixel may equal the key.
void fillKey(QImage& image, const QColor& key)
{
    const QRgb keyRgb = key.rgba();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                line[x] = keyRgb;
            else if (line[x] == keyRgb)
                line[x] = qRgba(qRed(keyRgb) ^ 1, qGreen(keyRgb), qBlue(keyRgb), 255);
        }
    }
}

// An arrow pointing up inside a 64 x 64 cell centred on (0, 0): a broad head over a short shaft.
QPainterPath arrowShape()
{
    QPainterPath path;
    path.moveTo(0, -27);
    path.lineTo(27, 0);
    path.lineTo(27, 7);
    path.lineTo(10, -7);
    path.lineTo(10, 27);
    path.lineTo(-10, 27);
    path.lineTo(-10, -7);
    path.lineTo(-27, 7);
    path.lineTo(-27, 0);
    path.closeSubpath();
    return path;
}

// Rotation that turns the up arrow into direction 0 left, 1 down, 2 up, 3 right.
QTransform directionTransform(int direction, QPointF centre)
{
    static const double degrees[4] = {-90, 180, 0, 90};
    QTransform transform;
    transform.translate(centre.x(), centre.y());
    transform.rotate(degrees[direction]);
    return transform;
}

void drawNoteArrow(QPainter& painter, QPointF centre, int direction, const QColor& colour)
{
    painter.save();
    painter.setTransform(directionTransform(direction, centre));
    const QPainterPath shape = arrowShape();
    QLinearGradient fill(-20, -27, 20, 27);
    fill.setColorAt(0.0, colour.lighter(150));
    fill.setColorAt(0.45, colour);
    fill.setColorAt(1.0, colour.darker(170));
    painter.setPen(QPen(QColor(18, 16, 28), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fill);
    painter.drawPath(shape);
    // A bright rim just inside the outline keeps dark colours readable on the dark view.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 150), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(QTransform::fromScale(0.8, 0.8).map(shape));
    painter.restore();
}

// Receptors: hollow grey arrows with a light rim, drawn half transparent over the view.
void drawReceptorArrow(QPainter& painter, QPointF centre, int direction)
{
    painter.save();
    painter.setTransform(directionTransform(direction, centre));
    const QPainterPath shape = arrowShape();
    painter.setBrush(QColor(70, 74, 92, 200));
    painter.setPen(QPen(QColor(236, 238, 246), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(shape);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(24, 24, 34), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(QTransform::fromScale(0.78, 0.78).map(shape));
    painter.restore();
}

// The flash an arrow gives when it is hit: a white glow around a pale arrow.
void drawFlashArrow(QPainter& painter, QPointF centre, int direction)
{
    painter.save();
    QRadialGradient glow(centre, 31);
    glow.setColorAt(0.0, QColor(255, 255, 255, 220));
    glow.setColorAt(0.7, QColor(255, 255, 230, 90));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, 31, 31);
    painter.setTransform(directionTransform(direction, centre));
    painter.setBrush(QColor(255, 252, 236));
    painter.setPen(QPen(QColor(255, 236, 160), 2.0));
    painter.drawPath(arrowShape());
    painter.restore();
}

QImage receptorSheet()
{
    QImage image = transparentCanvas(256, 64);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int direction = 0; direction < 4; ++direction)
        drawReceptorArrow(painter, QPointF(32 + 64 * direction, 32), direction);
    painter.end();
    fillKey(image, MagentaKey);
    return image;
}

QImage animationSheet()
{
    QImage image = transparentCanvas(256, 64);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int direction = 0; direction < 4; ++direction)
        drawFlashArrow(painter, QPointF(32 + 64 * direction, 32), direction);
    painter.end();
    fillKey(image, GreyKey);
    return image;
}

// Columns by direction, rows by colour class.
QImage arrowSheet()
{
    QImage image = transparentCanvas(256, 512);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int colour = 0; colour < 8; ++colour)
        for (int direction = 0; direction < 4; ++direction)
            drawNoteArrow(painter, QPointF(32 + 64 * direction, 32 + 64 * colour), direction,
                          NoteColours[colour]);
    painter.end();
    fillKey(image, GreyKey);
    return image;
}

// Snap markers, 32 x 64 each: a tall diamond in the snap's colour beside the cursor row.
QImage snapMarkerSheet()
{
    QImage image = transparentCanvas(256, 64);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int colour = 0; colour < 8; ++colour) {
        const double cx = 16 + 32 * colour;
        QPainterPath diamond;
        diamond.moveTo(cx, 6);
        diamond.lineTo(cx + 12, 32);
        diamond.lineTo(cx, 58);
        diamond.lineTo(cx - 12, 32);
        diamond.closeSubpath();
        QLinearGradient fill(cx, 6, cx, 58);
        fill.setColorAt(0.0, NoteColours[colour].lighter(140));
        fill.setColorAt(1.0, NoteColours[colour].darker(150));
        painter.setBrush(fill);
        painter.setPen(QPen(QColor(20, 18, 30), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(diamond);
        // The notch marks the cursor row itself.
        painter.setPen(QPen(QColor(250, 250, 250, 230), 1.5));
        painter.drawLine(QPointF(cx - 6, 32), QPointF(cx + 6, 32));
    }
    painter.end();
    fillKey(image, WhiteKey);
    return image;
}

// Dashes along u: four lit texels, four gaps. White, so the line's own colour shows.
QImage dottedTexture()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, x < 4 ? qRgba(255, 255, 255, 255) : MagentaKey.rgba());
    return image;
}

// Both diagonals in translucent white; the rest is the black key.
QImage crosshatchTexture()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool onHatch = x == y || x == 7 - y;
            image.setPixel(x, y, onHatch ? qRgba(255, 250, 250, 120) : BlackKey.rgba());
        }
    return image;
}

// A quiet backdrop: deep blue-violet with soft light behind the two waveform panels, so the
// bright waveform, markers and arrows stay the strongest things on screen.
QImage wallpaper()
{
    QImage image(1024, 512, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 512);
    sky.setColorAt(0.0, QColor(22, 24, 44));
    sky.setColorAt(1.0, QColor(10, 10, 20));
    painter.fillRect(image.rect(), sky);
    for (double cx : {0.32, 0.69}) {
        QRadialGradient glow(QPointF(1024 * cx, 200), 330);
        glow.setColorAt(0.0, QColor(60, 64, 110, 70));
        glow.setColorAt(1.0, QColor(60, 64, 110, 0));
        painter.fillRect(image.rect(), glow);
    }
    // Broad, faint diagonal bands: soft enough to survive stretching to the view.
    painter.setPen(Qt::NoPen);
    for (int band = -8; band < 24; ++band) {
        QPainterPath stripe;
        const double x = band * 64.0;
        stripe.moveTo(x, 0);
        stripe.lineTo(x + 24, 0);
        stripe.lineTo(x + 24 + 256, 512);
        stripe.lineTo(x + 256, 512);
        stripe.closeSubpath();
        painter.fillPath(stripe, QColor(255, 255, 255, 5));
    }
    painter.end();
    return image;
}

// The program's icon, drawn on a 128-unit square at any pixel size (data/icons holds the same art
// as SVG for the desktop).
QImage windowIcon(int size = 128)
{
    QImage image = transparentCanvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 128.0, size / 128.0);
    QLinearGradient back(0, 0, 128, 128);
    back.setColorAt(0.0, QColor(40, 44, 84));
    back.setColorAt(1.0, QColor(14, 14, 30));
    painter.setBrush(back);
    painter.setPen(QPen(QColor(110, 226, 240), 4));
    painter.drawRoundedRect(QRectF(4, 4, 120, 120), 24, 24);
    painter.setTransform(QTransform::fromTranslate(64, 68).scale(1.7, 1.7), true);
    QLinearGradient fill(-20, -27, 20, 27);
    fill.setColorAt(0.0, NoteColours[0].lighter(150));
    fill.setColorAt(1.0, NoteColours[0].darker(150));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(18, 16, 28), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(arrowShape());
    painter.end();
    return image;
}

// The note kinds beside plain arrows, 64 x 64 cells in a row: 0 a mine, 1 a hold's body, 2 a
// roll's body, 3 a hold's end, 4 a roll's end, 5 the lift mark, 6 the fake mark. Bodies are 48
// pixels wide, centred, and made to repeat from top to bottom.
QImage noteKindSheet()
{
    QImage image = transparentCanvas(512, 64);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The mine: a dark spiked ball with a red core, unlike any arrow.
    const QPointF mine(32, 32);
    painter.setPen(QPen(QColor(230, 60, 50), 4.0, Qt::SolidLine, Qt::RoundCap));
    for (int spike = 0; spike < 8; ++spike) {
        const double angle = spike * M_PI / 4.0;
        painter.drawLine(mine + QPointF(std::cos(angle) * 14, std::sin(angle) * 14),
                         mine + QPointF(std::cos(angle) * 27, std::sin(angle) * 27));
    }
    QRadialGradient ball(mine + QPointF(-5, -5), 22);
    ball.setColorAt(0.0, QColor(120, 120, 132));
    ball.setColorAt(1.0, QColor(22, 20, 30));
    painter.setPen(QPen(QColor(236, 238, 246), 2.0));
    painter.setBrush(ball);
    painter.drawEllipse(mine, 18, 18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 70, 50));
    painter.drawEllipse(mine, 6, 6);

    // The bodies: a hold is a smooth blue band, a roll a band of amber stripes; both stand out
    // from the green waveform under them.
    QLinearGradient hold(72, 0, 120, 0);
    hold.setColorAt(0.0, QColor(40, 70, 200, 220));
    hold.setColorAt(0.5, QColor(140, 180, 255, 235));
    hold.setColorAt(1.0, QColor(40, 70, 200, 220));
    painter.fillRect(QRectF(72, 0, 48, 64), hold);
    painter.fillRect(QRectF(72, 0, 2, 64), QColor(230, 240, 255, 240));
    painter.fillRect(QRectF(118, 0, 2, 64), QColor(230, 240, 255, 240));
    painter.fillRect(QRectF(136, 0, 48, 64), QColor(200, 120, 20, 210));
    painter.save();
    painter.setClipRect(QRectF(136, 0, 48, 64));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 214, 80, 230));
    for (int stripe = -2; stripe < 4; ++stripe) {
        QPainterPath band;
        const double top = stripe * 32.0;
        band.moveTo(136, top + 16);
        band.lineTo(184, top);
        band.lineTo(184, top + 16);
        band.lineTo(136, top + 32);
        band.closeSubpath();
        painter.drawPath(band);
    }
    painter.restore();

    // The ends: a rounded cap in the body's colours, at the top of its cell.
    painter.setPen(QPen(QColor(230, 240, 255, 240), 2.0));
    painter.setBrush(QColor(70, 110, 230, 230));
    painter.drawRoundedRect(QRectF(201, 1, 46, 22), 10, 10);
    painter.setPen(QPen(QColor(255, 236, 170, 230), 2.0));
    painter.setBrush(QColor(230, 160, 40, 220));
    painter.drawRoundedRect(QRectF(265, 1, 46, 22), 10, 10);

    // The marks drawn over an arrow: a lift is a white bar with a notch pointing up, a fake a
    // grey ring with a slash.
    painter.setPen(QPen(QColor(20, 20, 28), 2.0));
    painter.setBrush(QColor(250, 250, 255));
    QPainterPath lift;
    lift.moveTo(336, 52);
    lift.lineTo(344, 44);
    lift.lineTo(352, 52);
    lift.lineTo(360, 52);
    lift.lineTo(360, 58);
    lift.lineTo(328, 58);
    lift.lineTo(328, 52);
    lift.closeSubpath();
    painter.drawPath(lift);
    painter.setPen(QPen(QColor(210, 210, 220), 4.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(416, 32), 26, 26);
    painter.drawLine(QPointF(398, 50), QPointF(434, 14));
    painter.end();
    fillKey(image, MagentaKey);
    return image;
}

bool save(const QImage& image, const QString& folder, const char* name)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "varnock-imagegen: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: varnock-imagegen <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = save(wallpaper(), folder, "wallpaper.png");
    ok = save(receptorSheet(), folder, "hudarrows.png") && ok;
    ok = save(animationSheet(), folder, "animarrows.png") && ok;
    ok = save(arrowSheet(), folder, "snaparrows.png") && ok;
    ok = save(dottedTexture(), folder, "dotted.png") && ok;
    ok = save(snapMarkerSheet(), folder, "snapbase.png") && ok;
    ok = save(crosshatchTexture(), folder, "crosshatch.png") && ok;
    ok = save(noteKindSheet(), folder, "notekinds.png") && ok;
    ok = save(windowIcon(), folder, "varnock.png") && ok;
    // The icon theme's usual sizes, for the window and the desktop.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        ok = save(windowIcon(size), folder, qPrintable(QStringLiteral("icon-%1.png").arg(size))) && ok;
    return ok ? 0 : 1;
}
