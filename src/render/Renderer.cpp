#include "render/Renderer.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>


namespace {

// Cell height (ascent plus descent) the frame-rate font is chosen for.
constexpr int FontCellHeight = 24;
// Dotted lines and the crosshatch repeat their texture every this many pixels.
constexpr int PatternPeriod = 8;

QColor argb(int alpha, int red, int green, int blue)
{
    return QColor(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255),
                  std::clamp(alpha, 0, 255));
}

// The pixels a fill from (x1, y1) to (x2, y2) covers, whichever way round the corners come.
QRect fillArea(int x1, int y1, int x2, int y2)
{
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    return QRect(left, top, std::max(x1, x2) - left, std::max(y1, y2) - top);
}

int nextPowerOfTwo(int value)
{
    int size = 1;
    while (size < value)
        size *= 2;
    return size;
}

// Loads one image as a texture: sizes rounded up to powers of two (rescaled with a linear
// filter), then every texel equal to the key, alpha included, made fully transparent.
std::optional<QImage> loadTexture(const std::string& folder, const char* name, QRgb key, std::string& error)
{
    QImage image;
    if (!image.load(QString::fromStdString(folder + name)) || image.isNull()) {
        error = std::string("The image \"") + name + "\" could not be read.";
        return std::nullopt;
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    const int width = nextPowerOfTwo(image.width());
    const int height = nextPowerOfTwo(image.height());
    if (width != image.width() || height != image.height())
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == key)
                line[x] = 0;
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The texel nearest to texture coordinate (u, v), the texture repeating outside 0..1.
QRgb texelAt(const QImage& texture, double u, double v)
{
    const auto wrap = [](double coordinate, int size) {
        const int index = static_cast<int>(std::floor((coordinate - std::floor(coordinate)) * size));
        return std::clamp(index, 0, size - 1);
    };
    return reinterpret_cast<const QRgb*>(texture.constScanLine(wrap(v, texture.height())))[wrap(u, texture.width())];
}

// Texel times a vertex colour, both premultiplied, as the sprite and line stages combine them.
QRgb modulate(QRgb texel, const QColor& colour)
{
    const auto scale = [](int a, int b) { return (a * b + 127) / 255; };
    const QRgb tint = colour.rgba();
    const int alpha = scale(qAlpha(texel), qAlpha(tint));
    // The texel is premultiplied, so its colour already carries its own alpha; tint colour and
    // alpha multiply in.
    const int red = scale(scale(qRed(texel), qRed(tint)), qAlpha(tint));
    const int green = scale(scale(qGreen(texel), qGreen(tint)), qAlpha(tint));
    const int blue = scale(scale(qBlue(texel), qBlue(tint)), qAlpha(tint));
    return qRgba(red, green, blue, alpha);
}

}  // namespace

struct Renderer::Device {
    QImage backBuffer{Renderer::ViewWidth, Renderer::ViewHeight, QImage::Format_ARGB32_Premultiplied};
    std::optional<QPainter> painter;
    std::optional<QFont> font;

    // The seven textures, colour keys already transparent.
    QImage wallpaper, receptors, animation, arrows, dotted, snapMarkers, crosshatch;
    // The note kinds beside plain arrows: mines, bodies, ends and marks.
    QImage noteKinds;

    // Derived once at init: the wallpaper stretched over the view, and one 8-pixel period of the
    // crosshatch and of the dotted line (row 0 of the texture, as the line samples it).
    QImage wallpaperOnView;
    QBrush crosshatchTile;
    QImage dottedPeriod;

    // The dotted strips tinted by the last line colour, horizontal and vertical.
    QRgb dottedColour = 0;
    QBrush dottedAcross, dottedDown;
    bool dottedReady = false;

    bool wallpaperOpaque = false;
    // The frame's clear to black waits for the first drawing: a full-opacity wallpaper that
    // covers every pixel makes it unnecessary.
    bool clearPending = false;

    // The painter of the frame being drawn, with the frame cleared; nullptr outside a frame.
    QPainter* active()
    {
        if (!painter)
            return nullptr;
        if (clearPending) {
            clearPending = false;
            fillInStrips(*painter, backBuffer.rect(), QBrush(Qt::black), QPainter::CompositionMode_Source);
        }
        return &*painter;
    }
    void tintDotted(const QColor& colour);
    static void fillInStrips(QPainter& painter, const QRect& area, const QBrush& brush,
                             QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver);
};

// Qt hands fills of more than about a hundred rows to a thread pool; for areas this small the
// hand-over costs more than it saves, so large fills go in strips it keeps on this thread.
constexpr int StripRows = 64;

void Renderer::Device::fillInStrips(QPainter& painter, const QRect& area, const QBrush& brush,
                                    QPainter::CompositionMode mode)
{
    painter.setCompositionMode(mode);
    for (int top = area.top(); top <= area.bottom(); top += StripRows)
        painter.fillRect(QRect(area.left(), top, area.width(), std::min(StripRows, area.bottom() + 1 - top)), brush);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Renderer::Device::tintDotted(const QColor& colour)
{
    if (dottedReady && dottedColour == colour.rgba())
        return;
    QImage across(PatternPeriod, 1, QImage::Format_ARGB32_Premultiplied);
    QImage down(1, PatternPeriod, QImage::Format_ARGB32_Premultiplied);
    for (int k = 0; k < PatternPeriod; ++k) {
        const QRgb texel = modulate(reinterpret_cast<const QRgb*>(dottedPeriod.constScanLine(0))[k], colour);
        across.setPixel(k, 0, texel);
        down.setPixel(0, k, texel);
    }
    dottedAcross = QBrush(across);
    dottedDown = QBrush(down);
    dottedColour = colour.rgba();
    dottedReady = true;
}

Renderer::Renderer() = default;
Renderer::~Renderer()
{
    if (device_)
        device_->painter.reset();
}

int Renderer::init(const std::string& imageFolder)
{
    initError_.clear();
    device_.reset();
    auto device = std::make_unique<Device>();
    device->backBuffer.fill(Qt::black);

    // Text needs the window system's fonts, hence a GUI application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || QFontDatabase::families().isEmpty()) {
        initError_ = "The font \"Arial\" could not be created: no fonts are available.";
        return -1;
    }
    QFont font(QStringLiteral("Arial"));
    font.setWeight(QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    // The largest pixel size whose cell fits 24 pixels.
    for (int pixels = FontCellHeight; pixels > 1; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        if (metrics.ascent() + metrics.descent() <= FontCellHeight)
            break;
    }
    device->font = font;

    struct TextureFile {
        const char* name;
        QRgb key;
        QImage Device::*texture;
    };
    const TextureFile files[] = {
        {"hudarrows.png", 0xFFFF00FF, &Device::receptors},   {"snapbase.png", 0xFFFFFFFF, &Device::snapMarkers},
        {"dotted.png", 0xFFFF00FF, &Device::dotted},         {"animarrows.png", 0xFF444244, &Device::animation},
        {"snaparrows.png", 0xFF444244, &Device::arrows},     {"crosshatch.png", 0xFF000000, &Device::crosshatch},
        {"wallpaper.png", 0xFFFF00FF, &Device::wallpaper},   {"notekinds.png", 0xFFFF00FF, &Device::noteKinds},
    };
    for (const TextureFile& file : files) {
        std::optional<QImage> texture = loadTexture(imageFolder, file.name, file.key, initError_);
        if (!texture)
            return -1;
        (*device).*(file.texture) = std::move(*texture);
    }

    device->wallpaperOnView = device->wallpaper.scaled(ViewWidth, ViewHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    device->wallpaperOpaque = true;
    for (int y = 0; y < ViewHeight && device->wallpaperOpaque; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(device->wallpaperOnView.constScanLine(y));
        for (int x = 0; x < ViewWidth; ++x)
            if (qAlpha(line[x]) != 255) {
                device->wallpaperOpaque = false;
                break;
            }
    }
    QImage tile(PatternPeriod, PatternPeriod, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < PatternPeriod; ++y)
        for (int x = 0; x < PatternPeriod; ++x)
            tile.setPixel(x, y, texelAt(device->crosshatch, double(x) / PatternPeriod, double(y) / PatternPeriod));
    device->crosshatchTile = QBrush(tile);
    device->dottedPeriod = QImage(PatternPeriod, 1, QImage::Format_ARGB32_Premultiplied);
    for (int k = 0; k < PatternPeriod; ++k)
        device->dottedPeriod.setPixel(k, 0, texelAt(device->dotted, double(k) / PatternPeriod, 0.0));

    device_ = std::move(device);
    return 0;
}

bool Renderer::setShowFramerate(bool shown)
{
    showFramerate = shown;
    return true;
}

int Renderer::beginFrame()
{
    frameTimer.tick();
    if (!device_)
        return -1;
    device_->painter.reset();
    device_->painter.emplace(&device_->backBuffer);
    device_->clearPending = true;
    return device_->painter->isActive() ? 0 : -1;
}

int Renderer::endFrame()
{
    QPainter* painter = device_ ? device_->active() : nullptr;
    if (!painter)
        return -1;
    if (showFramerate) {
        drawText(std::to_string(framesPerSecond), 660, 2, 720, 40, 255, 255, 255, 255);
        drawText("FPS", 720, 2, 800, 40, 255, 255, 255, 255);
    }
    device_->painter.reset();
    const double interval = frameTimer.elapsedSeconds();
    if (interval != 0.0)
        framesPerSecond = static_cast<int32_t>(1.0 / interval);
    return 0;
}

bool Renderer::drawWallpaper(int alpha, int, int)
{
    if (!device_ || !device_->painter)
        return false;
    // An opaque wallpaper at full opacity hides whatever was below, the frame's clear included.
    if (alpha >= 255 && device_->wallpaperOpaque)
        device_->clearPending = false;
    QPainter* painter = device_->active();
    painter->setOpacity(std::clamp(alpha, 0, 255) / 255.0);
    for (int top = 0; top < ViewHeight; top += StripRows)
        painter->drawImage(QPoint(0, top), device_->wallpaperOnView,
                           QRect(0, top, ViewWidth, std::min(StripRows, ViewHeight - top)));
    painter->setOpacity(1.0);
    return true;
}

bool Renderer::drawLine(int x1, int y1, int x2, int y2, int alpha, int red, int green, int blue, bool dotted)
{
    QPainter* painter = device_ ? device_->active() : nullptr;
    if (!painter)
        return false;
    const QColor colour = argb(alpha, red, green, blue);
    const bool vertical = x1 == x2;
    if (dotted)
        device_->tintDotted(colour);
    // The pattern runs along the line from its start, so the brush is anchored there; along a
    // non-vertical line it follows x alone.
    const QBrush brush = !dotted ? QBrush(colour) : vertical ? device_->dottedDown : device_->dottedAcross;
    if (dotted)
        painter->setBrushOrigin(x1, y1);

    if (vertical || y1 == y2) {
        // The start pixel is drawn, the end pixel left out.
        QRect span;
        if (vertical)
            span = y1 <= y2 ? QRect(x1, y1, 1, y2 - y1) : QRect(x1, y2 + 1, 1, y1 - y2);
        else
            span = x1 <= x2 ? QRect(x1, y1, x2 - x1, 1) : QRect(x2 + 1, y1, x1 - x2, 1);
        if (!span.isEmpty())
            painter->fillRect(span, brush);
        return true;
    }

    // Any other slope: the pixels of a Bresenham walk, without the last one.
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (int x = x1, y = y1; x != x2 || y != y2;) {
        painter->fillRect(QRect(x, y, 1, 1), brush);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
    return true;
}

bool Renderer::drawRect(int x1, int y1, int x2, int y2, int alpha, int red, int green, int blue, bool filled)
{
    QPainter* painter = device_ ? device_->active() : nullptr;
    if (!painter)
        return false;
    if (filled) {
        const QRect area = fillArea(x1, y1, x2, y2) & device_->backBuffer.rect();
        if (!area.isEmpty())
            Device::fillInStrips(*painter, area, QBrush(argb(alpha, red, green, blue)));
        return true;
    }
    drawLine(x1, y1, x2, y1, alpha, red, green, blue, false);
    drawLine(x2, y1, x2, y2, alpha, red, green, blue, false);
    drawLine(x2, y2, x1, y2, alpha, red, green, blue, false);
    drawLine(x1, y2, x1, y1, alpha, red, green, blue, false);
    return true;
}

bool Renderer::drawCrosshatch(int x1, int y1, int x2, int y2)
{
    QPainter* painter = device_ ? device_->active() : nullptr;
    if (!painter)
        return false;
    const QRect area = fillArea(x1, y1, x2, y2) & device_->backBuffer.rect();
    if (area.isEmpty())
        return true;
    painter->setBrushOrigin(x1, y1);
    Device::fillInStrips(*painter, area, device_->crosshatchTile);
    return true;
}

namespace {

// A sprite: the texture's cell (u1, v1)..(u2, v2) drawn over target, faded by alpha.
bool drawSprite(QPainter* painter, const QImage& texture, const QRect& target, double u1, double v1, double u2,
                double v2, int alpha)
{
    if (!painter)
        return false;
    const QRectF source(u1 * texture.width(), v1 * texture.height(), (u2 - u1) * texture.width(),
                        (v2 - v1) * texture.height());
    painter->setOpacity(std::clamp(alpha, 0, 255) / 255.0);
    painter->drawImage(target, texture, source);
    painter->setOpacity(1.0);
    return true;
}

}  // namespace

bool Renderer::drawReceptor(int x, int y, int direction, int alpha)
{
    if (!device_)
        return false;
    return drawSprite(device_->active(), device_->receptors, QRect(x - 32, y - 32, 64, 64), direction * 0.25, 0.0,
                      direction * 0.25 + 0.25, 1.0, alpha);
}

bool Renderer::drawSnapMarker(int x, int y, int snapColour, int alpha)
{
    if (!device_)
        return false;
    return drawSprite(device_->active(), device_->snapMarkers, QRect(x - 16, y - 32, 32, 64), snapColour * 0.125, 0.0,
                      snapColour * 0.125 + 0.125, 1.0, alpha);
}

bool Renderer::drawArrow(int x, int y, int direction, int snapColour, int alpha)
{
    if (!device_)
        return false;
    return drawSprite(device_->active(), device_->arrows, QRect(x - 32, y - 32, 64, 64), direction * 0.25,
                      snapColour * 0.125, direction * 0.25 + 0.25, snapColour * 0.125 + 0.125, alpha);
}

bool Renderer::drawNotePiece(int piece, int x1, int y1, int x2, int y2, double v1, double v2, int alpha)
{
    if (!device_ || piece < 0 || piece > 7 || x2 <= x1 || y2 <= y1)
        return false;
    return drawSprite(device_->active(), device_->noteKinds, QRect(x1, y1, x2 - x1, y2 - y1), piece * 0.125, v1,
                      piece * 0.125 + 0.125, v2, alpha);
}

bool Renderer::drawText(const std::string& text, int left, int top, int right, int bottom, int alpha, int red,
                        int green, int blue)
{
    QPainter* painter = device_ ? device_->active() : nullptr;
    if (!painter || !device_->font)
        return false;
    if (right <= left || bottom <= top)
        return true;
    painter->setFont(*device_->font);
    painter->setPen(argb(alpha, red, green, blue));
    painter->drawText(QRect(left, top, right - left, bottom - top), Qt::AlignLeft | Qt::AlignTop,
                      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return true;
}

const QImage& Renderer::image() const
{
    static const QImage empty;
    return device_ ? device_->backBuffer : empty;
}
