// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/TextPictures.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRgba64>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "render/PixelBlend.h"

namespace {

bool printableLine(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

// What `draw` leaves in white over a transparent image of the patch: each pixel's alpha is the
// coverage QPainter blends there (over a pixel that is not opaque it blends without any gamma).
QImage coverageOf(const TextPictures::Key& key, double scale, const std::function<void(QPainter&)>& draw)
{
    QImage image(key.patch.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    // A whole number of device pixels: the glyphs land on the pixels they land on in the buffer.
    painter.translate(-key.patch.x() / scale, -key.patch.y() / scale);
    painter.setPen(QColor(255, 255, 255));
    draw(painter);
    return image;
}

// The text's glyphs laid out as QPainter lays out a line drawn at the box's top-left corner.
QList<QGlyphRun> glyphsOf(const QString& text, const QFont& font, const QImage& device)
{
    QTextLayout layout(text, font, &device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return layout.glyphRuns();
}

// The premultiplied pixels the text blends, or nothing when one blend of them would not be
// QPainter's drawing of it.
std::optional<QImage> pictureOf(const TextPictures::Key& key, const QFont& font, double scale)
{
    // Only a whole number of device pixels per logical one moves the painter by whole pixels.
    if (!printableLine(key.text) || scale != std::floor(scale) || key.patch.isEmpty())
        return std::nullopt;
    const QString text = QString::fromLatin1(key.text.data(), static_cast<qsizetype>(key.text.size()));
    const QImage whole = coverageOf(key, scale, [&](QPainter& painter) {
        painter.setFont(font);
        painter.drawText(key.box, Qt::AlignLeft | Qt::AlignTop, text);
    });
    // Glyph by glyph: each pixel covered by one glyph at most, and all of them together the
    // text's own coverage (so the layout here is the one drawText made).
    std::vector<uint32_t> joined(static_cast<size_t>(whole.width()) * static_cast<size_t>(whole.height()), 0);
    for (const QGlyphRun& run : glyphsOf(text, font, whole)) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype g = 0; g < indexes.size(); ++g) {
            QGlyphRun one = run;
            one.setGlyphIndexes({indexes[g]});
            one.setPositions({positions[g]});
            const QImage glyph = coverageOf(key, scale, [&](QPainter& painter) {
                painter.setClipRect(key.box);
                painter.drawGlyphRun(QPointF(key.box.topLeft()), one);
            });
            const int width = glyph.width(), height = glyph.height();
            for (int y = 0; y < height; ++y) {
                const auto* line = reinterpret_cast<const uint32_t*>(glyph.constScanLine(y));
                uint32_t* out = joined.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
                for (int x = 0; x < width; ++x)
                    if (line[x] != 0) {
                        if (out[x] != 0)
                            return std::nullopt;
                        out[x] = line[x];
                    }
            }
        }
    }
    const uint32_t pen = qPremultiply(QRgba64::fromArgb32(key.colour)).toArgb32();
    QImage picture(whole.size(), QImage::Format_ARGB32_Premultiplied);
    const int width = whole.width(), height = whole.height();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(whole.constScanLine(y));
        const uint32_t* glyphs = joined.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        auto* out = reinterpret_cast<uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (line[x] != glyphs[x])
                return std::nullopt;
            out[x] = pixelblend::byteMul(pen, pixelblend::alphaOf(line[x]));
        }
    }
    return picture;
}

}  // namespace

const SpriteRuns* TextPictures::find(const Key& key) const
{
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.key == key; });
    return found != entries_.end() ? found->picture.get() : nullptr;
}

bool TextPictures::seen(const Key& key) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.key == key; });
}

void TextPictures::learn(const Key& key, const QFont& font, double scale, const std::vector<uint32_t>& before,
                         const uint32_t* after, ptrdiff_t stride)
{
    if (seen(key))
        return;
    if (entries_.size() >= MostEntries)
        entries_.clear();
    Entry entry{key, nullptr};
    if (const std::optional<QImage> picture = pictureOf(key, font, scale)) {
        // The kept pixels over the patch as it was must give what QPainter left.
        const int width = key.patch.width();
        bool same = true;
        std::vector<uint32_t> row(static_cast<size_t>(width));
        for (int y = 0; y < key.patch.height() && same; ++y) {
            std::copy_n(before.begin() + static_cast<ptrdiff_t>(y) * width, width, row.begin());
            pixelblend::blendSpan(row.data(), reinterpret_cast<const uint32_t*>(picture->constScanLine(y)), width);
            same = std::equal(row.begin(), row.end(), after + static_cast<ptrdiff_t>(key.patch.top() + y) * stride + key.patch.left());
        }
        if (same)
            entry.picture = std::make_unique<SpriteRuns>(*picture, 0, 0, picture->width(), picture->height());
    }
    entries_.push_back(std::move(entry));
}
