// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for looking at rendered frames: one frame's worth of drawing on a black back buffer,
// and pixel reads in plain red, green, blue.
#include <QColor>
#include <QImage>
#include <functional>

#include "render/Renderer.h"

namespace renderprobe {

// Runs draw between beginFrame and endFrame and returns a copy of the finished frame.
inline QImage frameOf(Renderer& renderer, const std::function<void(Renderer&)>& draw)
{
    renderer.beginFrame();
    draw(renderer);
    renderer.endFrame();
    return renderer.image().copy();
}

// The pixel as drawn over black, alpha folded in.
inline QColor pixel(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

inline bool isBlack(const QImage& image, int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0; }

// What a premultiplied texel or colour of alpha a shows over black: its colour times a.
inline int overBlack(int channel, int alpha) { return (channel * alpha + 127) / 255; }

}  // namespace renderprobe
