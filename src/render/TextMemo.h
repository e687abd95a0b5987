// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What drawing a text did to a patch of the back buffer, kept for the next frames: when the same
// text in the same colour meets the same pixels in the same patch, the pixels it left are pasted
// instead of laying the text out and drawing it again. The result is the drawing's own, so the
// frame does not change by a bit; the read-out's few lines are drawn this way every frame.
#include <QRect>
#include <QRgb>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TextMemo {
public:
    struct Key {
        std::string text;
        QRect patch;  // device pixels, inside the buffer
        QRgb colour;
        bool operator==(const Key&) const = default;
    };
    // The patch's pixels, row by row.
    static std::vector<uint32_t> capture(const QRect& patch, const uint32_t* pixels, ptrdiff_t stride);
    // Pastes what the text left when it was last drawn over these very pixels; false, changing
    // nothing, when it never was.
    bool paste(const Key& key, uint32_t* pixels, ptrdiff_t stride) const;
    // The text was drawn: `before` is the patch as it was, the buffer holds the result.
    void remember(Key key, std::vector<uint32_t> before, const uint32_t* pixels, ptrdiff_t stride);
    void clear() { entries_.clear(); }

private:
    struct Entry {
        Key key;
        std::vector<uint32_t> before, after;
    };
    // A few texts are drawn each frame; the oldest entry makes room once this many are kept.
    static constexpr size_t MostEntries = 16;
    std::vector<Entry> entries_;
    size_t nextToReplace_ = 0;
};
