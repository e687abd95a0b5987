// Draws the program's own images: the wallpaper, the receptor, animation and arrow sheets, the
// dotted-line and crosshatch textures, the snap-marker sheet and the window icon.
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
    ok = save(windowIcon(), folder, "varnock.png") && ok;
    // The icon theme's usual sizes, for the window and the desktop.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        ok = save(windowIcon(size), folder, qPrintable(QStringLiteral("icon-%1.png").arg(size))) && ok;
    return ok ? 0 : 1;
}
