// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts kept as the pixels their glyphs blend, so a text drawn again over other pixels (the
// read-out over the scrolling waveform) is one sprite's blend instead of a layout and a QPainter
// draw. QPainter blends each glyph's coverage c of the pen colour p as the premultiplied pixel
// p * c / 255 over the frame; a text is kept only when that model is exact for it:
//
// - its characters are printable ASCII on one line, and no two of its glyphs touch one pixel
//   (QPainter blends such a pixel twice, which one kept pixel cannot repeat);
// - its first drawing through QPainter left what the kept pixels over the same background give
//   (on a platform that blends text otherwise, no text is ever kept).
//
// Every other text is drawn through QPainter each time.
#include <QFont>
#include <QRect>
#include <QRgb>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/SpriteRuns.h"

class TextPictures {
public:
    struct Key {
        std::string text;
        QRect box;    // the text's rectangle, logical pixels, as QPainter is given it
        QRect patch;  // device pixels, inside the buffer, around the box
        QRgb colour;  // the pen, not premultiplied
        bool operator==(const Key&) const = default;
    };
    // The kept pixels of the text, or nullptr when it has none (yet).
    const SpriteRuns* find(const Key& key) const;
    // After the text's first drawing through QPainter at `scale` device pixels per logical
    // one: `before` is the patch as it was, `after` the buffer now. Keeps the text's pixels if
    // the model above holds for it, and in any case does not look at the same text again.
    void learn(const Key& key, const QFont& font, double scale, const std::vector<uint32_t>& before,
               const uint32_t* after, ptrdiff_t stride);
    // Whether learn has seen the text.
    bool seen(const Key& key) const;
    void clear() { entries_.clear(); }

private:
    struct Entry {
        Key key;
        std::unique_ptr<SpriteRuns> picture;  // nullptr: drawn through QPainter
    };
    // The texts of a few frames; all are forgotten once this many are kept.
    static constexpr size_t MostEntries = 64;
    std::vector<Entry> entries_;
};
