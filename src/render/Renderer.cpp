// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/Renderer.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRgba64>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "render/DirtyBlocks.h"
#include "render/KeptSpans.h"
#include "render/NearestStretch.h"
#include "render/PixelBlend.h"
#include "render/ReusedPixels.h"
#include "render/RowPrefetch.h"
#include "render/SpriteRuns.h"
#include "render/TextMemo.h"
#include "render/TextPictures.h"

namespace {

// Cell height (ascent plus descent) the frame-rate font is chosen for.
constexpr int FontCellHeight = 24;
// Up to this many pixels (twice a 1920 x 1080 view at ratio 1), expectDrawing asks for nothing.
constexpr int64_t ExpectedPixelsCached = int64_t{1} << 22;
// Dotted lines and the crosshatch repeat their texture every this many pixels.
constexpr int PatternPeriod = 8;

QColor argb(int alpha, int red, int green, int blue)
{
    return QColor(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255),
                  std::clamp(alpha, 0, 255));
}

// The same colour as one unpremultiplied pixel. The primitives work from this rather than a
// QColor: building one stores its channels in pieces that the read back as a whole waits for,
// behind every pixel store of the frame still in flight.
QRgb argbPixel(int alpha, int red, int green, int blue)
{
    return qRgba(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255),
                 std::clamp(alpha, 0, 255));
}

// A colour premultiplied as Qt's raster engine premultiplies a solid brush (through 16 bits, as a
// QColor of the same channels holds them).
uint32_t premultiplied(QRgb colour) { return qPremultiply(QRgba64::fromArgb32(colour)).toArgb32(); }

// QPainter's opacity for an alpha of 0..255, scaled to 0..256 as its raster engine scales it.
int opacity256(int alpha) { return static_cast<int>(std::clamp(alpha, 0, 255) / 255.0 * 256); }

// value mod period, for values of either sign.
int wrapped(int value, int period) { return ((value % period) + period) % period; }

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
QRgb modulate(QRgb texel, QRgb tint)
{
    const auto scale = [](int a, int b) { return (a * b + 127) / 255; };
    const int alpha = scale(qAlpha(texel), qAlpha(tint));
    // The texel is premultiplied, so its colour already carries its own alpha; tint colour and
    // alpha multiply in.
    const int red = scale(scale(qRed(texel), qRed(tint)), qAlpha(tint));
    const int green = scale(scale(qGreen(texel), qGreen(tint)), qAlpha(tint));
    const int blue = scale(scale(qBlue(texel), qBlue(tint)), qAlpha(tint));
    return qRgba(red, green, blue, alpha);
}

}  // namespace

// The frame is drawn straight into the back buffer's pixels with Qt's own rounding (PixelBlend.h),
// which costs a fraction of a QPainter call per primitive; a painter is made only for text and
// for sprites that are not drawn at their cell's size.
struct Renderer::Device {
    QImage backBuffer{Renderer::ViewWidth, Renderer::ViewHeight, QImage::Format_ARGB32_Premultiplied};
    // In device pixels; the layers' coordinates are logical pixels, `scale` device pixels each.
    // Kept beside the image, as the drawing asks for them at every primitive.
    int width() const { return deviceWidth; }
    int height() const { return deviceHeight; }
    int deviceWidth = Renderer::ViewWidth, deviceHeight = Renderer::ViewHeight;
    int logicalWidth = Renderer::ViewWidth, logicalHeight = Renderer::ViewHeight;
    double scale = 1.0;
    // A logical coordinate's device pixel: the edges of a logical pixel land on whole device pixels.
    // Rounded half away from zero, as std::lround rounds, without its call: layers ask this for
    // every edge they draw.
    // At ratio 2 the product is exact.
    int device(int logical) const
    {
        if (scale == 1.0)
            return logical;
        if (scale == 2.0)
            return static_cast<int>(int64_t{logical} * 2);
        const double exact = logical * scale;
        const auto whole = static_cast<int64_t>(exact);
        const double rest = exact - static_cast<double>(whole);
        return static_cast<int>(whole + (rest >= 0.5 ? 1 : rest <= -0.5 ? -1 : 0));
    }
    // The device columns a span covers at the stage's origin, cut to the buffer (from >= to: none).
    std::pair<int, int> columnsOf(const Renderer::RowSpan& span, int originX) const
    {
        return {std::max(device(span.from + originX), 0), std::min(device(span.to + originX), deviceWidth)};
    }
    // The device pixels of the logical pixels x1..x2-1, y1..y2-1.
    QRect deviceRect(int x1, int y1, int x2, int y2) const
    {
        return QRect(QPoint(device(x1), device(y1)), QPoint(device(x2) - 1, device(y2) - 1));
    }
    // The patterns' period in device pixels.
    int period() const { return periodPixels; }
    int periodPixels = PatternPeriod;
    // The textures scaled to the device (nearest texel), made on first use at a scale other than 1.
    std::map<const QImage*, QImage> scaledTextures;
    const QImage& atScale(const QImage& texture);
    std::optional<QPainter> painter;
    std::optional<QFont> font;
    std::optional<QFont> labelFont;
    // Label pictures by colour and text; emptied when it grows past MostLabels.
    static constexpr size_t MostLabels = 4096;
    std::map<std::pair<QRgb, std::string>, QImage> labels;
    const QImage& labelPicture(const std::string& text, QRgb colour);
    // The texts drawn lately and what they left, to paste when they meet the same pixels again;
    // those whose glyphs can be blended as one picture, over whatever pixels they meet.
    TextMemo texts;
    TextPictures textPictures;

    // The seven textures, colour keys already transparent.
    QImage wallpaper, receptors, animation, arrows, dotted, snapMarkers, crosshatch;
    // The note kinds beside plain arrows: mines, bodies, ends and marks.
    QImage noteKinds;

    // The wallpaper's stretch over the view (its rows made as they are needed), and, derived once
    // at init, one 8-pixel period of the crosshatch and of the dotted line (row 0 of the texture,
    // as the line samples it).
    nearestStretch::Stretch wallpaperOnView;
    QImage crosshatchTile;
    QImage dottedPeriod;

    // The dotted line's period tinted by the last line colour, repeated over a row and then some,
    // so a line of any phase is one run of it.
    QRgb dottedColour = 0;
    std::vector<uint32_t> dottedRow;
    bool dottedReady = false;
    // The crosshatch's rows repeated likewise.
    std::vector<std::vector<uint32_t>> crosshatchRows{PatternPeriod};
    double crosshatchScale = 0.0;

    bool wallpaperOpaque = false;
    bool wallpaperChecked = false;

    // The back buffer's pixels while a frame is drawn, nullptr otherwise.
    uint32_t* pixels = nullptr;
    int stride = 0;
    // The frame's clear to black waits for the first drawing: a full-opacity wallpaper that
    // covers every pixel makes it unnecessary.
    bool clearPending = false;
    // A full-opacity wallpaper and the translucent fills drawn straight over it (the waveform's
    // panels) wait as well: when they are the last frame's, the background made then is copied.
    struct Fill {
        QRect area;
        uint32_t colour;
        bool operator==(const Fill&) const = default;
    };
    static constexpr size_t MostWaitingFills = 8;
    bool backgroundPending = false;
    std::vector<Fill> pendingFills;
    // Between frames the buffer holds the background made with heldFills everywhere but the
    // blocks the last frame drew over, so the next frame puts back only those, from a copy of the
    // background whose rows are made when a restore first needs them.
    bool holdsBackground = false;
    std::vector<Fill> heldFills;
    DirtyBlocks drawnOver;
    QImage cachedBackground;
    // Its pixels, taken once: the image is never shared, and the restore asks for a row of it
    // at every row it puts back.
    uint32_t* cachedBits = nullptr;
    ptrdiff_t cachedStride = 0;
    std::vector<uint8_t> cachedRowMade;
    // For each row, the first row of its run of equal rows (the wallpaper stretched taller
    // repeats its rows): the restore reads that one copy for the whole run, so its reads mostly
    // find the cache warm instead of a fresh row of a background many times the cache's size.
    std::vector<int> sharedRow;
    // Pixels kept across resizes for the back buffer and the background's copy.
    ReusedPixels backPixels, cachedPixels;
    // Set by a resize: the buffer's pixels are undefined until a frame draws them.
    bool unfilled = false;
    // A row of the wallpaper for a translucent draw of it.
    std::vector<uint32_t> wallpaperRow;
    // The parts of one row that opaque spans cover, kept so no frame allocates.
    struct RowCover {
        int from, to;
    };
    std::vector<RowCover> rowCovers;
    struct RowPiece {
        int from, to;
        uint32_t colour;
    };
    std::vector<RowPiece> rowPieces;
    // What drawSpansOnBackground covered with opaque spans, by device row (row y's runs are
    // spanRuns[spanRunStart[y]] up to spanRunStart[y + 1]), not counted in drawnOver: the next
    // frame's spans put back only what they no longer cover. Held while spanRunsHeld; the next
    // frame's background counts them drawn over unless its first drawing is those spans again.
    std::vector<RowCover> spanRuns, nextSpanRuns;
    std::vector<uint32_t> spanRunStart, nextSpanRunStart;
    bool spanRunsHeld = false;
    bool spansTakeOver = false;
    // Set when the spans that take over are to put the last frame's drawing back row by row as
    // they write the rows, instead of the background doing it all first.
    bool restoreWithSpans = false;
    // The last spans drawSpansOnBackground wrote, with rows of the background under them drawn on.
    KeptSpans keptSpans;
    // Set while a frame whose spans are the kept ones, still held in the buffer, puts back what
    // the last frame drew over: the rows it copies from have the spans on them already.
    bool restoreUnderKeptSpans = false;
    // The device pixels of area are about to be drawn over.
    void touch(const QRect& area)
    {
        drawnOver.mark(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
    }

    // Sprite cells cut into runs, by texture and cell.
    std::map<std::tuple<const QImage*, int, int, int, int>, SpriteRuns> sprites;
    // The arrow sheet scaled once per cell size, for arrows drawn smaller.
    std::map<int, QImage> smallArrowSheets;

    // The frame's pixels with everything that waited drawn; nullptr outside a frame.
    uint32_t* canvas()
    {
        if (!pixels)
            return nullptr;
        if (clearPending) {
            clearPending = false;
            holdsBackground = false;
            spanRunsHeld = false;
            for (int y = 0; y < height(); ++y)
                std::fill(row(y), row(y) + width(), 0xFF000000u);
        }
        if (backgroundPending)
            drawBackground();
        return pixels;
    }
    // A painter over what the frame holds so far; nullptr outside a frame.
    QPainter* qtPainter()
    {
        if (!canvas())
            return nullptr;
        if (!painter) {
            painter.emplace(&backBuffer);
            // Beginning detaches an image that was shared: the pixels are the painter's now.
            pixels = reinterpret_cast<uint32_t*>(backBuffer.bits());
        }
        return &*painter;
    }
    uint32_t* row(int y) { return pixels + static_cast<ptrdiff_t>(y) * stride; }
    // Blends one pixel in the view; pixels outside it are left out.
    void plot(int x, int y, uint32_t colour)
    {
        if (x >= 0 && x < width() && y >= 0 && y < height()) {
            drawnOver.mark(x, y, x + 1, y + 1);
            pixelblend::blendPixel(row(y)[x], colour);
        }
    }
    void drawBackground();
    // Row y of the wallpaper with the frame's waiting fills over it, into out.
    void makeBackgroundRow(int y, uint32_t* out) const;
    // Whether row y of that background equals row y - 1.
    bool backgroundRowRepeats(int y) const;
    // Row y of the background's copy (the one its run of equal rows shares), made first if it is not yet.
    const uint32_t* cachedRow(int y);
    // The wallpaper stretched over the back buffer, and whether it hides everything below it.
    void fitToBackBuffer();
    // The crosshatch's rows repeated over the back buffer's width and one period more.
    void repeatCrosshatch();
    void tintDotted(QRgb colour);
    const SpriteRuns& spriteRuns(const QImage& texture, int left, int top, int width, int height);
    // A line at a scale other than 1: each logical pixel a block of device pixels, the dotted
    // pattern stretched with it.
    void drawScaledLine(int x1, int y1, int x2, int y2, uint32_t solid, bool dotted);
    bool drawSprite(const QImage& texture, const QRect& target, double u1, double v1, double u2, double v2, int alpha);
};

const QImage& Renderer::Device::labelPicture(const std::string& text, QRgb colour)
{
    const auto key = std::make_pair(colour, text);
    if (auto found = labels.find(key); found != labels.end())
        return found->second;
    if (labels.size() >= MostLabels)
        labels.clear();
    const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics(*labelFont);
    const int width = metrics.horizontalAdvance(shown) + 4;
    QImage picture(device(std::max(width, 1)), device(Renderer::LabelHeight), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(QColor(0, 0, 0, 150));
    {
        QPainter painter(&picture);
        painter.setFont(*labelFont);
        painter.setPen(QColor::fromRgba(colour));
        painter.drawText(QRect(2, 0, width - 4, Renderer::LabelHeight), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    return labels.emplace(key, std::move(picture)).first->second;
}

void Renderer::Device::fitToBackBuffer()
{
    wallpaperOnView = nearestStretch::Stretch(wallpaper, width(), height());
    // Nearest texels only: the stretched wallpaper is opaque when the texture is, which is
    // checked once (a resize must not scan every pixel again).
    if (!wallpaperChecked) {
        wallpaperChecked = true;
        wallpaperOpaque = true;
        for (int y = 0; y < wallpaper.height() && wallpaperOpaque; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(wallpaper.constScanLine(y));
            for (int x = 0; x < wallpaper.width(); ++x)
                if (qAlpha(line[x]) != 255) {
                    wallpaperOpaque = false;
                    break;
                }
        }
    }
    holdsBackground = false;
    spanRunsHeld = false;
    keptSpans.forget();
    cachedBackground = QImage();
    cachedBackground = cachedPixels.image(width(), height());
    cachedBits = reinterpret_cast<uint32_t*>(cachedBackground.bits());
    cachedStride = static_cast<ptrdiff_t>(cachedBackground.bytesPerLine() / 4);
    cachedRowMade.assign(static_cast<size_t>(height()), 0);
    sharedRow.assign(static_cast<size_t>(height()), 0);
}

void Renderer::Device::repeatCrosshatch()
{
    // Rows made for this scale and a buffer at least as wide serve a narrower one as they are.
    const size_t length = static_cast<size_t>(width() + period());
    if (crosshatchScale == scale && crosshatchRows.size() == static_cast<size_t>(period()) &&
        crosshatchRows.front().size() >= length)
        return;
    crosshatchScale = scale;
    // Each texel covers `scale` device pixels each way.
    crosshatchRows.assign(static_cast<size_t>(period()), std::vector<uint32_t>(length));
    for (int y = 0; y < period(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(crosshatchTile.constScanLine(static_cast<int>(y / scale) % PatternPeriod));
        uint32_t* repeated = crosshatchRows[static_cast<size_t>(y)].data();
        for (int x = 0; x < period(); ++x)
            repeated[x] = line[static_cast<int>(x / scale) % PatternPeriod];
        for (size_t x = static_cast<size_t>(period()); x < length; ++x)
            repeated[x] = repeated[x - static_cast<size_t>(period())];
    }
}

const QImage& Renderer::Device::atScale(const QImage& texture)
{
    if (scale == 1.0)
        return texture;
    auto found = scaledTextures.find(&texture);
    if (found == scaledTextures.end())
        found = scaledTextures
                    .emplace(&texture, texture.scaled(static_cast<int>(std::lround(texture.width() * scale)),
                                                      static_cast<int>(std::lround(texture.height() * scale)),
                                                      Qt::IgnoreAspectRatio, Qt::FastTransformation))
                    .first;
    return found->second;
}

void Renderer::Device::makeBackgroundRow(int y, uint32_t* out) const
{
    wallpaperOnView.row(y, out);
    for (const Fill& fill : pendingFills)
        if (y >= fill.area.top() && y <= fill.area.bottom())
            pixelblend::blendColour(out + fill.area.left(), fill.area.width(), fill.colour);
}

bool Renderer::Device::backgroundRowRepeats(int y) const
{
    if (y == 0 || wallpaperOnView.sourceRow(y) != wallpaperOnView.sourceRow(y - 1))
        return false;
    return std::all_of(pendingFills.begin(), pendingFills.end(),
                       [y](const Fill& fill) { return y != fill.area.top() && y != fill.area.bottom() + 1; });
}

const uint32_t* Renderer::Device::cachedRow(int y)
{
    y = sharedRow[static_cast<size_t>(y)];
    uint32_t* line = cachedBits + static_cast<ptrdiff_t>(y) * cachedStride;
    if (!cachedRowMade[static_cast<size_t>(y)]) {
        makeBackgroundRow(y, line);
        cachedRowMade[static_cast<size_t>(y)] = 1;
    }
    return line;
}

// The buffer already holding this background gets back only what the last frame drew over.
// Any other is drawn straight into the buffer, and its copy made again row by row as later
// frames need it.
void Renderer::Device::drawBackground()
{
    backgroundPending = false;
    if (holdsBackground && heldFills == pendingFills) {
        if (restoreUnderKeptSpans) {
            drawnOver.restore(pixels, stride, [this](int y) { return keptSpans.row(y, [this, y] { return cachedRow(y); }); });
            return;
        }
        if (spanRunsHeld && !spansTakeOver)
            for (int y = 0; y + 1 < static_cast<int>(spanRunStart.size()); ++y)
                for (uint32_t k = spanRunStart[static_cast<size_t>(y)]; k < spanRunStart[static_cast<size_t>(y) + 1]; ++k)
                    drawnOver.mark(spanRuns[k].from, y, spanRuns[k].to, y + 1);
        spanRunsHeld = spanRunsHeld && spansTakeOver;
        if (spansTakeOver)
            restoreWithSpans = true;
        else
            drawnOver.restore(pixels, stride, [this](int y) { return cachedRow(y); });
        return;
    }
    // Drawn whole, the background covers whatever the last spans left.
    spanRunsHeld = false;
    if (heldFills != pendingFills)
        std::fill(cachedRowMade.begin(), cachedRowMade.end(), 0);
    for (int y = 0; y < height(); ++y) {
        const bool repeats = backgroundRowRepeats(y);
        sharedRow[static_cast<size_t>(y)] = repeats ? sharedRow[static_cast<size_t>(y) - 1] : y;
        if (repeats)
            std::memcpy(row(y), row(y - 1), static_cast<size_t>(width()) * 4);
        else
            makeBackgroundRow(y, row(y));
    }
    drawnOver.reset(width(), height());
    holdsBackground = true;
    heldFills = pendingFills;
}

void Renderer::Device::tintDotted(QRgb colour)
{
    if (dottedReady && dottedColour == colour)
        return;
    dottedRow.resize(static_cast<size_t>(width() + period()));
    const auto* texels = reinterpret_cast<const QRgb*>(dottedPeriod.constScanLine(0));
    for (size_t k = 0; k < dottedRow.size(); ++k)
        dottedRow[k] = modulate(texels[static_cast<int>((k % static_cast<size_t>(period())) / scale) % PatternPeriod], colour);
    dottedColour = colour;
    dottedReady = true;
}

const SpriteRuns& Renderer::Device::spriteRuns(const QImage& texture, int left, int top, int width, int height)
{
    const auto key = std::make_tuple(&texture, left, top, width, height);
    auto found = sprites.find(key);
    if (found == sprites.end())
        found = sprites.emplace(key, SpriteRuns(texture, left, top, width, height)).first;
    return found->second;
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

    // Text needs the window system's fonts, hence a GUI application (Qt's qApp).
    if (!qobject_cast<QGuiApplication*>(qApp) || QFontDatabase::families().isEmpty()) {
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
    QFont labelFont = font;
    // The largest pixel size whose cell fits a label's height, less a pixel of margin.
    for (int pixels = LabelHeight; pixels > 1; --pixels) {
        labelFont.setPixelSize(pixels);
        const QFontMetrics metrics(labelFont);
        if (metrics.ascent() + metrics.descent() <= LabelHeight - 1)
            break;
    }
    device->labelFont = labelFont;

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

    device->fitToBackBuffer();
    QImage tile(PatternPeriod, PatternPeriod, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < PatternPeriod; ++y)
        for (int x = 0; x < PatternPeriod; ++x)
            tile.setPixel(x, y, texelAt(device->crosshatch, double(x) / PatternPeriod, double(y) / PatternPeriod));
    device->crosshatchTile = tile;
    device->repeatCrosshatch();
    device->dottedPeriod = QImage(PatternPeriod, 1, QImage::Format_ARGB32_Premultiplied);
    for (int k = 0; k < PatternPeriod; ++k)
        device->dottedPeriod.setPixel(k, 0, texelAt(device->dotted, double(k) / PatternPeriod, 0.0));

    device_ = std::move(device);
    return 0;
}

bool Renderer::resize(int width, int height, double ratio)
{
    width = std::clamp(width, 1, MostPixelsAcross);
    height = std::clamp(height, 1, MostPixelsAcross);
    // Ratios past 4 are no screen's; the device buffer stays within the limit too.
    ratio = std::isfinite(ratio) ? std::clamp(ratio, 1.0, 4.0) : 1.0;
    ratio = std::min({ratio, double(MostPixelsAcross) / width, double(MostPixelsAcross) / height});
    if (!device_ || device_->pixels)
        return false;
    Device& device = *device_;
    if (device.logicalWidth == width && device.logicalHeight == height && device.scale == ratio)
        return true;
    device.painter.reset();
    // Sprites, scaled textures and labels depend on the ratio alone: a resize keeps them.
    if (device.scale != ratio) {
        device.sprites.clear();
        device.scaledTextures.clear();
        device.labels.clear();
        device.texts.clear();
        device.textPictures.clear();
    }
    device.logicalWidth = width;
    device.logicalHeight = height;
    device.scale = ratio;
    device.periodPixels = static_cast<int>(std::lround(PatternPeriod * ratio));
    // The last buffer goes first, so its pixels can serve the new one.
    device.backBuffer = QImage();
    device.backBuffer = device.backPixels.image(device.device(width), device.device(height));
    device.deviceWidth = device.backBuffer.width();
    device.deviceHeight = device.backBuffer.height();
    device.backBuffer.setDevicePixelRatio(ratio);
    device.unfilled = true;
    device.fitToBackBuffer();
    device.repeatCrosshatch();
    device.dottedReady = false;
    return true;
}

int Renderer::width() const { return device_ ? device_->logicalWidth : ViewWidth; }
int Renderer::height() const { return device_ ? device_->logicalHeight : ViewHeight; }
double Renderer::pixelRatio() const { return device_ ? device_->scale : 1.0; }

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
    device_->pixels = reinterpret_cast<uint32_t*>(device_->backBuffer.bits());
    device_->stride = static_cast<int>(device_->backBuffer.bytesPerLine() / 4);
    device_->clearPending = true;
    device_->backgroundPending = false;
    // The frame writes every pixel: the clear or the background comes first.
    device_->unfilled = false;
    return 0;
}

int Renderer::endFrame()
{
    if (!device_ || !device_->canvas())
        return -1;
    if (showFramerate) {
        // Beside the view's right edge, whatever the stage's origin.
        const int right = device_->logicalWidth;
        originX_ = 0;
        drawText(std::to_string(framesPerSecond), right - 134, 2, right - 74, 40, 255, 255, 255, 255);
        drawText("FPS", right - 74, 2, right + 6, 40, 255, 255, 255, 255);
    }
    device_->painter.reset();
    device_->pixels = nullptr;
    const double interval = frameTimer.elapsedSeconds();
    if (interval != 0.0)
        framesPerSecond = static_cast<int32_t>(1.0 / interval);
    return 0;
}

bool Renderer::drawWallpaper(int alpha, int, int)
{
    if (!device_ || !device_->pixels)
        return false;
    Device& device = *device_;
    // An opaque wallpaper at full opacity hides whatever was below, the frame's clear included;
    // it is drawn with what follows it (see Device::backgroundPending).
    if (alpha >= 255 && device.wallpaperOpaque) {
        device.clearPending = false;
        device.backgroundPending = true;
        device.pendingFills.clear();
        return true;
    }
    device.canvas();
    const int opacity = opacity256(alpha);
    device.wallpaperRow.resize(static_cast<size_t>(device.width()));
    for (int y = 0; y < device.height(); ++y) {
        device.wallpaperOnView.row(y, device.wallpaperRow.data());
        pixelblend::blendSpanFaded(device.row(y), device.wallpaperRow.data(), device.width(), opacity);
    }
    return true;
}

bool Renderer::drawLine(int x1, int y1, int x2, int y2, int alpha, int red, int green, int blue, bool dotted)
{
    if (!device_ || !device_->canvas())
        return false;
    x1 += originX_;
    x2 += originX_;
    Device& device = *device_;
    device.touch(device.deviceRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1));
    const QRgb colour = argbPixel(alpha, red, green, blue);
    const bool vertical = x1 == x2;
    const uint32_t solid = premultiplied(colour);
    if (dotted)
        device.tintDotted(colour);
    if (device.scale != 1.0) {
        device.drawScaledLine(x1, y1, x2, y2, solid, dotted);
        return true;
    }
    // The pattern runs along the line from its start; along a non-vertical line it follows x alone.
    const auto colourAt = [&](int x, int y) {
        return !dotted ? solid : device.dottedRow[vertical ? wrapped(y - y1, PatternPeriod) : wrapped(x - x1, PatternPeriod)];
    };

    if (vertical || y1 == y2) {
        // The start pixel is drawn, the end pixel left out.
        QRect span = vertical ? (y1 <= y2 ? QRect(x1, y1, 1, y2 - y1) : QRect(x1, y2 + 1, 1, y1 - y2))
                              : (x1 <= x2 ? QRect(x1, y1, x2 - x1, 1) : QRect(x2 + 1, y1, x1 - x2, 1));
        span &= device.backBuffer.rect();
        if (span.isEmpty())
            return true;
        if (!vertical) {
            uint32_t* line = device.row(span.top()) + span.left();
            if (dotted)
                pixelblend::blendSpan(line, device.dottedRow.data() + wrapped(span.left() - x1, PatternPeriod), span.width());
            else
                pixelblend::blendColour(line, span.width(), solid);
            return true;
        }
        for (int y = span.top(); y <= span.bottom(); ++y)
            for (int x = span.left(); x <= span.right(); ++x)
                pixelblend::blendPixel(device.row(y)[x], colourAt(x, y));
        return true;
    }

    // Any other slope: the pixels of a Bresenham walk, without the last one.
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (int x = x1, y = y1; x != x2 || y != y2;) {
        device.plot(x, y, colourAt(x, y));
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

void Renderer::Device::drawScaledLine(int x1, int y1, int x2, int y2, uint32_t solid, bool dotted)
{
    const bool vertical = x1 == x2;
    if (vertical || y1 == y2) {
        const QRect span = vertical ? (y1 <= y2 ? QRect(x1, y1, 1, y2 - y1) : QRect(x1, y2 + 1, 1, y1 - y2))
                                    : (x1 <= x2 ? QRect(x1, y1, x2 - x1, 1) : QRect(x2 + 1, y1, x1 - x2, 1));
        const QRect area =
            deviceRect(span.left(), span.top(), span.left() + span.width(), span.top() + span.height()) & backBuffer.rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            uint32_t* line = row(y) + area.left();
            if (dotted && !vertical)
                pixelblend::blendSpan(line, dottedRow.data() + wrapped(area.left() - device(x1), period()), area.width());
            else
                pixelblend::blendColour(line, area.width(), dotted ? dottedRow[wrapped(y - device(y1), period())] : solid);
        }
        return;
    }
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (int x = x1, y = y1; x != x2 || y != y2;) {
        const uint32_t colour = !dotted ? solid : dottedRow[wrapped(device(x) - device(x1), period())];
        const QRect block = deviceRect(x, y, x + 1, y + 1) & backBuffer.rect();
        for (int r = block.top(); r <= block.bottom(); ++r)
            pixelblend::blendColour(row(r) + block.left(), block.width(), colour);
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
}

bool Renderer::drawRect(int x1, int y1, int x2, int y2, int alpha, int red, int green, int blue, bool filled)
{
    if (!device_ || !device_->pixels)
        return false;
    Device& device = *device_;
    if (filled) {
        const QRect logical = fillArea(x1 + originX_, y1, x2 + originX_, y2);
        const QRect area = device.deviceRect(logical.left(), logical.top(), logical.left() + logical.width(),
                                             logical.top() + logical.height()) &
                           device.backBuffer.rect();
        if (area.isEmpty())
            return true;
        const uint32_t colour = premultiplied(argbPixel(alpha, red, green, blue));
        if (device.backgroundPending && pixelblend::alphaOf(colour) < 255 &&
            device.pendingFills.size() < Device::MostWaitingFills) {
            device.pendingFills.push_back({area, colour});
            return true;
        }
        device.canvas();
        device.touch(area);
        for (int y = area.top(); y <= area.bottom(); ++y)
            pixelblend::blendColour(device.row(y) + area.left(), area.width(), colour);
        return true;
    }
    drawLine(x1, y1, x2, y1, alpha, red, green, blue, false);
    drawLine(x2, y1, x2, y2, alpha, red, green, blue, false);
    drawLine(x2, y2, x1, y2, alpha, red, green, blue, false);
    drawLine(x1, y2, x1, y1, alpha, red, green, blue, false);
    return true;
}

bool Renderer::drawSpans(const std::vector<RowSpan>& spans, int alpha, int red, int green, int blue)
{
    if (!device_ || !device_->pixels)
        return false;
    Device& device = *device_;
    const uint32_t colour = premultiplied(argbPixel(alpha, red, green, blue));
    // Opaque spans drawn first in the frame cover what the last frame left there: the background
    // need not be put back under them.
    if (device.backgroundPending && pixelblend::alphaOf(colour) == 255)
        for (const RowSpan& span : spans)
            if (span.row >= 0 && span.row < device.logicalHeight)
                device.drawnOver.forget(device.device(span.from + originX_), device.device(span.row),
                                        device.device(span.to + originX_), device.device(span.row + 1));
    device.canvas();
    const auto draw = [&](const RowSpan& span) {
        if (span.row < 0 || span.row >= device.logicalHeight)
            return;
        const auto [from, to] = device.columnsOf(span, originX_);
        if (from >= to)
            return;
        device.drawnOver.mark(from, device.device(span.row), to, device.device(span.row + 1));
        for (int y = device.device(span.row), end = std::min(device.device(span.row + 1), device.height()); y < end; ++y)
            pixelblend::blendColour(device.row(y) + from, to - from, colour);
    };
    for (const RowSpan& span : spans)
        draw(span);
    return true;
}

bool Renderer::drawSpansOnBackground(int x1, int y1, int x2, int y2, const SpanColour& first, const SpanColour& second)
{
    if (!device_ || !device_->pixels)
        return false;
    Device& device = *device_;
    const auto byRow = [](const RowSpan& a, const RowSpan& b) { return a.row < b.row; };
    const QRect logical = fillArea(x1 + originX_, y1, x2 + originX_, y2);
    const QRect area = device.deviceRect(logical.left(), logical.top(), logical.left() + logical.width(),
                                         logical.top() + logical.height()) &
                       device.backBuffer.rect();
    // Only a background still waiting is known to lie under the whole area, and only opaque
    // spans hide it; spans out of row order would be drawn out of turn.
    const auto opaque = [](uint32_t argb) { return argb >> 24 == 255; };
    if (!device.backgroundPending || area.isEmpty() || !opaque(first.argb) || !opaque(second.argb) ||
        !std::is_sorted(first.spans.begin(), first.spans.end(), byRow) ||
        !std::is_sorted(second.spans.begin(), second.spans.end(), byRow)) {
        const auto plain = [this](const SpanColour& spans) {
            drawSpans(spans.spans, static_cast<int>(spans.argb >> 24), spans.argb >> 16 & 0xff, spans.argb >> 8 & 0xff,
                      spans.argb & 0xff);
        };
        device.keptSpans.forget();
        plain(first);
        plain(second);
        return true;
    }
    const uint32_t colours[2] = {premultiplied(first.argb), premultiplied(second.argb)};
    const std::vector<RowSpan>* lists[2] = {&first.spans, &second.spans};
    const auto rowsOf = [&](int row) {
        return std::make_pair(device.device(row), std::min(device.device(row + 1), device.height()));
    };
    // The runs the last frame's spans covered are known here only when the buffer is put back
    // from the kept background; drawn whole, it holds none of them.
    const bool lastRunsKnown = device.spanRunsHeld && device.holdsBackground && device.heldFills == device.pendingFills;
    // The same spans as the last frame's, still in the buffer: only what covered them goes back.
    const KeptSpans::Source source{{&first.spans, &second.spans},
                                   {colours[0], colours[1]},
                                   {area.left(), area.top(), area.right(), area.bottom()},
                                   originX_};
    if (lastRunsKnown && device.keptSpans.keeps(source)) {
        device.keptSpans.placeOnce(device.width(), device.height(), [&](const RowSpan& span) {
            const auto [top, end] = rowsOf(span.row);
            const auto [from, to] = device.columnsOf(span, originX_);
            return KeptSpans::Placed{top, end, from, to};
        });
        device.restoreUnderKeptSpans = true;
        device.canvas();
        device.restoreUnderKeptSpans = false;
        return true;
    }
    // Whether every span lands inside the area, so that the next frame may keep them.
    bool allInArea = true;
    // One span on its device pixels; the part outside the area is counted drawn over.
    const auto fill = [&](const RowSpan& span, uint32_t colour, int fromRow, int toRow) {
        allInArea = false;
        const auto [from, to] = device.columnsOf(span, originX_);
        if (from >= to || fromRow >= toRow)
            return;
        if (from < area.left() || to > area.left() + area.width() || fromRow < area.top() ||
            toRow > area.top() + area.height())
            device.drawnOver.mark(from, fromRow, to, toRow);
        for (int y = fromRow; y < toRow; ++y)
            pixelblend::blendColour(device.row(y) + from, to - from, colour);
    };
    device.spansTakeOver = true;
    device.canvas();
    device.spansTakeOver = false;
    // Rows before `restored` hold no drawing of the last frame any more; each row is put back
    // before anything of this frame lands on it.
    const bool restoring = device.restoreWithSpans;
    device.restoreWithSpans = false;
    int restored = 0;
    const auto restoreUpTo = [&](int y) {
        if (!restoring)
            return;
        for (; restored < y; ++restored)
            device.drawnOver.restoreRow(restored, device.pixels, device.stride,
                                        [&device](int row) { return device.cachedRow(row); });
    };
    if (!lastRunsKnown)
        device.spanRuns.clear(), device.spanRunStart.clear();
    const auto lastRuns = [&](int y) {
        return y + 1 < static_cast<int>(device.spanRunStart.size())
                   ? std::make_pair(device.spanRunStart[static_cast<size_t>(y)], device.spanRunStart[static_cast<size_t>(y) + 1])
                   : std::make_pair(0u, 0u);
    };
    const auto putBack = [&](uint32_t* line, const uint32_t* background, int from, int to) {
        if (from < to)
            std::memcpy(line + from, background + from, static_cast<size_t>(to - from) * 4);
    };
    std::vector<Device::RowCover>& runs = device.nextSpanRuns;
    std::vector<uint32_t>& runStart = device.nextSpanRunStart;
    runs.clear();
    runStart.assign(static_cast<size_t>(device.height()) + 1, 0);
    // The area's logical rows in the view (spans on rows past the view are not drawn).
    const int areaRight = area.left() + area.width();
    const int areaBottom = area.top() + area.height();
    y1 = std::max(logical.top(), 0);
    y2 = std::min(logical.top() + logical.height(), device.logicalHeight);
    // Each list runs in row order: its spans above the area come first, those below it last.
    restoreUpTo(std::min(device.device(y1), device.height()));
    size_t next[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
        for (; next[k] < lists[k]->size() && (*lists[k])[next[k]].row < y1; ++next[k])
            if (const RowSpan& span = (*lists[k])[next[k]]; span.row >= 0) {
                const auto [top, end] = rowsOf(span.row);
                fill(span, colours[k], top, end);
            }
    std::vector<Device::RowCover>& covers = device.rowCovers;
    int deviceRow = 0;
    // The last frame's runs on a device row this frame covers nothing of go back whole.
    const auto putBackRow = [&](int y) {
        const auto [from, to] = lastRuns(y);
        if (from < to) {
            uint32_t* line = device.row(y);
            const uint32_t* background = device.cachedRow(y);
            for (uint32_t k = from; k < to; ++k)
                putBack(line, background, device.spanRuns[k].from, device.spanRuns[k].to);
        }
        runStart[static_cast<size_t>(y) + 1] = static_cast<uint32_t>(runs.size());
    };
    std::vector<Device::RowPiece>& pieces = device.rowPieces;
    for (int row = y1; row < y2; ++row) {
        const auto [top, end] = rowsOf(row);
        restoreUpTo(end);
        const int fromY = std::max(top, area.top()), toY = std::min(end, areaBottom);
        // This row's spans on their device pixels, in the order they are drawn, and the parts of
        // them inside the area, in order and joined.
        pieces.clear();
        covers.clear();
        for (int k = 0; k < 2; ++k)
            for (; next[k] < lists[k]->size() && (*lists[k])[next[k]].row == row; ++next[k]) {
                const auto [from, to] = device.columnsOf((*lists[k])[next[k]], originX_);
                if (from >= to)
                    continue;
                pieces.push_back({from, to, colours[k]});
                const int inFrom = std::max(from, area.left()), inTo = std::min(to, areaRight);
                if (inFrom < inTo) {
                    // Kept sorted by their left ends as they come: a row holds a few.
                    size_t at = covers.size();
                    covers.push_back({inFrom, inTo});
                    for (; at > 0 && covers[at - 1].from > inFrom; --at)
                        covers[at] = covers[at - 1];
                    covers[at] = {inFrom, inTo};
                }
            }
        size_t joined = 0;
        for (const Device::RowCover& cover : covers)
            if (joined > 0 && cover.from <= covers[joined - 1].to)
                covers[joined - 1].to = std::max(covers[joined - 1].to, cover.to);
            else
                covers[joined++] = cover;
        covers.resize(joined);
        for (; deviceRow < fromY; ++deviceRow)
            putBackRow(deviceRow);
        for (; deviceRow < toY; ++deviceRow) {
            const int y = deviceRow;
            // What the last spans covered and these do not goes back to the background.
            const auto [from, to] = lastRuns(y);
            if (from < to) {
                uint32_t* line = device.row(y);
                const uint32_t* background = device.cachedRow(y);
                size_t c = 0;
                for (uint32_t k = from; k < to; ++k) {
                    int left = device.spanRuns[k].from;
                    const int right = device.spanRuns[k].to;
                    for (; c < covers.size() && covers[c].to <= left; ++c) {
                    }
                    for (size_t d = c; d < covers.size() && covers[d].from < right; ++d) {
                        putBack(line, background, left, std::min(covers[d].from, right));
                        left = std::max(left, covers[d].to);
                    }
                    putBack(line, background, left, right);
                }
            }
            runs.insert(runs.end(), covers.begin(), covers.end());
            runStart[static_cast<size_t>(y) + 1] = static_cast<uint32_t>(runs.size());
        }
        // The spans are opaque: each is a plain fill. The part outside the area is counted drawn over.
        for (const Device::RowPiece& piece : pieces) {
            if (top >= end)
                break;
            if (piece.from < area.left() || piece.to > areaRight || top < area.top() || end > areaBottom) {
                device.drawnOver.mark(piece.from, top, piece.to, end);
                allInArea = false;
            }
            for (int y = top; y < end; ++y)
                std::fill(device.row(y) + piece.from, device.row(y) + piece.to, piece.colour);
        }
    }
    restoreUpTo(device.height());
    for (; deviceRow < device.height(); ++deviceRow)
        putBackRow(deviceRow);
    for (int k = 0; k < 2; ++k)
        for (; next[k] < lists[k]->size(); ++next[k])
            if (const RowSpan& span = (*lists[k])[next[k]]; span.row < device.logicalHeight) {
                const auto [top, end] = rowsOf(span.row);
                fill(span, colours[k], top, end);
            }
    std::swap(device.spanRuns, runs);
    std::swap(device.spanRunStart, runStart);
    device.spanRunsHeld = true;
    device.keptSpans.keep(source, allInArea);
    return true;
}

// A buffer of up to ExpectedPixelsCached pixels mostly stays in the cache between the frame's
// passes, and asking ahead for it only costs.
bool Renderer::asksAhead() const
{
    return device_ && static_cast<int64_t>(device_->width()) * device_->height() > ExpectedPixelsCached;
}

void Renderer::expectDrawing(int x1, int y1, int x2, int y2)
{
    if (!device_ || !device_->pixels)
        return;
    Device& device = *device_;
    if (!asksAhead())
        return;
    const QRect logical = fillArea(x1 + originX_, y1, x2 + originX_, y2);
    const QRect area = device.deviceRect(logical.left(), logical.top(), logical.left() + logical.width(),
                                         logical.top() + logical.height()) &
                       device.backBuffer.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        rowprefetch::ask(device.row(y) + area.left(), area.width());
}

bool Renderer::drawCrosshatch(int x1, int y1, int x2, int y2)
{
    if (!device_ || !device_->canvas())
        return false;
    Device& device = *device_;
    x1 += originX_;
    x2 += originX_;
    const QRect logical = fillArea(x1, y1, x2, y2);
    const QRect area = device.deviceRect(logical.left(), logical.top(), logical.left() + logical.width(),
                                         logical.top() + logical.height()) &
                       device.backBuffer.rect();
    // The pattern starts at the first corner given, in device pixels.
    const int startX = device.device(x1), startY = device.device(y1), period = device.period();
    device.touch(area);
    for (int y = area.top(); y <= area.bottom(); ++y)
        pixelblend::blendSpan(device.row(y) + area.left(),
                              device.crosshatchRows[static_cast<size_t>(wrapped(y - startY, period))].data() +
                                  wrapped(area.left() - startX, period),
                              area.width());
    return true;
}

// A sprite: the texture's cell (u1, v1)..(u2, v2) drawn over target, faded by alpha. A cell drawn
// at its own size is copied from its runs; any other goes through Qt, as it is scaled.
bool Renderer::Device::drawSprite(const QImage& logicalTexture, const QRect& logicalTarget, double u1, double v1,
                                  double u2, double v2, int alpha)
{
    Device& device = *this;
    if (!device.canvas())
        return false;
    // At another scale the texture scaled to the device is drawn over the target's device pixels.
    const QImage& texture = atScale(logicalTexture);
    const QRect target = deviceRect(logicalTarget.left(), logicalTarget.top(), logicalTarget.left() + logicalTarget.width(),
                                    logicalTarget.top() + logicalTarget.height());
    const QRectF source(u1 * texture.width(), v1 * texture.height(), (u2 - u1) * texture.width(),
                        (v2 - v1) * texture.height());
    const QRect whole = source.toRect();
    if (QRectF(whole) == source && whole.size() == target.size() && texture.rect().contains(whole)) {
        touch(target);
        device.spriteRuns(texture, whole.x(), whole.y(), whole.width(), whole.height())
            .draw(device.pixels, device.stride, device.width(), device.height(), target.x(), target.y(),
                  opacity256(alpha));
        return true;
    }
    QPainter* painter = device.qtPainter();
    // A pixel of margin: the painter's edges may reach past the target's.
    touch(target.adjusted(-1, -1, 1, 1));
    painter->setOpacity(std::clamp(alpha, 0, 255) / 255.0);
    // The painter draws in logical pixels.
    painter->drawImage(QRectF(target.x() / scale, target.y() / scale, target.width() / scale, target.height() / scale),
                       texture, source);
    painter->setOpacity(1.0);
    return true;
}

bool Renderer::drawReceptor(int x, int y, int direction, int alpha)
{
    if (!device_)
        return false;
    return device_->drawSprite(device_->receptors, QRect(x + originX_ - 32, y - 32, 64, 64), direction * 0.25, 0.0,
                      direction * 0.25 + 0.25, 1.0, alpha);
}

bool Renderer::drawSnapMarker(int x, int y, int snapColour, int alpha)
{
    if (!device_)
        return false;
    return device_->drawSprite(device_->snapMarkers, QRect(x + originX_ - 16, y - 32, 32, 64), snapColour * 0.125, 0.0,
                      snapColour * 0.125 + 0.125, 1.0, alpha);
}

bool Renderer::drawArrow(int x, int y, int direction, int snapColour, int alpha)
{
    if (!device_)
        return false;
    return device_->drawSprite(device_->arrows, QRect(x + originX_ - 32, y - 32, 64, 64), direction * 0.25,
                      snapColour * 0.125, direction * 0.25 + 0.25, snapColour * 0.125 + 0.125, alpha);
}

bool Renderer::drawSmallArrow(int x, int y, int direction, int snapColour, int size, int alpha)
{
    if (!device_ || size < 1 || size > 64)
        return false;
    auto found = device_->smallArrowSheets.find(size);
    if (found == device_->smallArrowSheets.end()) {
        // Scaled smoothly once, then drawn texel for texel like the full-size sheet.
        const QImage& sheet = device_->arrows;
        found = device_->smallArrowSheets
                    .emplace(size, sheet
                                       .scaled(sheet.width() / 64 * size, sheet.height() / 64 * size,
                                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                       .convertToFormat(QImage::Format_ARGB32_Premultiplied))
                    .first;
    }
    return device_->drawSprite(found->second, QRect(x + originX_ - size / 2, y - size / 2, size, size),
                               direction * 0.25, snapColour * 0.125, direction * 0.25 + 0.25,
                               snapColour * 0.125 + 0.125, alpha);
}

bool Renderer::drawNotePiece(int piece, int x1, int y1, int x2, int y2, double v1, double v2, int alpha)
{
    if (!device_ || piece < 0 || piece > 7 || x2 <= x1 || y2 <= y1)
        return false;
    return device_->drawSprite(device_->noteKinds, QRect(x1 + originX_, y1, x2 - x1, y2 - y1), piece * 0.125, v1,
                               piece * 0.125 + 0.125, v2, alpha);
}

bool Renderer::drawText(const std::string& text, int left, int top, int right, int bottom, int alpha, int red,
                        int green, int blue)
{
    if (!device_ || !device_->font || !device_->canvas())
        return false;
    if (right <= left || bottom <= top)
        return true;
    Device& device = *device_;
    // Qt clips the text to its rectangle; the patch keeps two pixels more all round.
    const QRect patch = QRect(QPoint(device.device(left + originX_) - 2, device.device(top) - 2),
                              QPoint(device.device(right + originX_) + 1, device.device(bottom) + 1)) &
                        device.backBuffer.rect();
    device.touch(patch);
    if (patch.isEmpty())
        return true;
    const QColor colour = argb(alpha, red, green, blue);
    const QRect box(left + originX_, top, right - left, bottom - top);
    TextPictures::Key pictureKey{text, box, patch, colour.rgba()};
    if (const SpriteRuns* picture = device.textPictures.find(pictureKey)) {
        picture->draw(device.pixels, device.stride, device.width(), device.height(), patch.x(), patch.y(), 256);
        return true;
    }
    TextMemo::Key key{text, patch, colour.rgba()};
    if (device.texts.paste(key, device.pixels, device.stride))
        return true;
    std::vector<uint32_t> before = TextMemo::capture(patch, device.pixels, device.stride);
    QPainter* painter = device.qtPainter();
    painter->setFont(*device.font);
    painter->setPen(colour);
    painter->drawText(box, Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (!device.textPictures.seen(pictureKey))
        device.textPictures.learn(pictureKey, *device.font, device.scale, before, device.pixels, device.stride);
    device.texts.remember(std::move(key), std::move(before), device.pixels, device.stride);
    return true;
}

bool Renderer::drawLabel(const std::string& text, int x, int y, LabelAlign align, int red, int green, int blue)
{
    if (!device_ || !device_->labelFont || !device_->canvas())
        return false;
    Device& device = *device_;
    const QImage& picture = device.labelPicture(text, argbPixel(255, red, green, blue));
    const int logicalWidth = static_cast<int>(std::lround(picture.width() / device.scale));
    const int left = device.device((align == LabelAlign::Left ? x : x - logicalWidth) + originX_);
    const int top = device.device(y - LabelHeight / 2);
    const QRect area = QRect(left, top, picture.width(), picture.height()) & device.backBuffer.rect();
    device.touch(area);
    for (int row = area.top(); row <= std::min(area.bottom(), area.top() + rowprefetch::RowsAhead - 1); ++row)
        rowprefetch::ask(device.row(row) + area.left(), area.width());
    for (int row = area.top(); row <= area.bottom(); ++row) {
        if (row + rowprefetch::RowsAhead <= area.bottom())
            rowprefetch::ask(device.row(row + rowprefetch::RowsAhead) + area.left(), area.width());
        pixelblend::blendSpan(device.row(row) + area.left(),
                              reinterpret_cast<const uint32_t*>(picture.constScanLine(row - top)) + (area.left() - left),
                              area.width());
    }
    return true;
}

const QImage& Renderer::image() const
{
    static const QImage empty;
    if (!device_)
        return empty;
    // In the middle of a frame, what waits is drawn first, so the image is the frame so far.
    device_->canvas();
    if (device_->unfilled) {
        device_->unfilled = false;
        device_->backBuffer.fill(Qt::black);
    }
    return device_->backBuffer;
}
