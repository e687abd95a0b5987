// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws the edit view into a back buffer of the view's size (794 x 524 until resized):
// wallpaper, lines, rectangles, sprites and text. The header keeps Qt out so every subsystem can
// draw through it.
//
// Coordinates are view pixels, counted from the origin (see setOriginX). Fills cover the half-open ranges x1..x2-1 and y1..y2-1; lines
// leave out their end pixel. Colours are alpha, red, green, blue, each 0..255, blended over what
// is already drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/FrameTimer.h"

class QImage;

class Renderer {
public:
    static constexpr int ViewWidth = 794;
    static constexpr int ViewHeight = 524;
    // No back buffer is made wider or taller than this, whatever the window asks.
    static constexpr int MostPixelsAcross = 8192;
    // Where init finds the seven images: the program's built-in resources.
    static constexpr const char* BuiltInImages = ":/images/";

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Creates the back buffer, the font and the eight textures (read from imageFolder, which
    // ends in "/"); negative on failure, with the reason in initError().
    int init(const std::string& imageFolder = BuiltInImages);
    const std::string& initError() const { return initError_; }
    // A back buffer of another size (black until drawn); only between frames, false in one.
    // The size is in logical pixels, the coordinates the layers draw in; at a device pixel ratio
    // above 1 the buffer holds that many device pixels for each, and lines, fills, text and
    // sprites are drawn at the device's resolution (sprites scaled without smoothing).
    bool resize(int width, int height, double ratio = 1.0);
    int width() const;
    int height() const;
    double pixelRatio() const;
    // The view x that x = 0 of every primitive lands on: the layers draw in the stage's
    // coordinates and the stage sits where the layout puts it. The wallpaper ignores it.
    void setOriginX(int x) { originX_ = x; }
    int originX() const { return originX_; }
    bool setShowFramerate(bool shown);
    bool isShown() const { return showFramerate; }

    // Starts a frame: ticks the frame clock, clears to opaque black. Negative without a device.
    int beginFrame();
    // Draws the frame-rate overlay when shown, finishes the frame and measures the frame rate.
    int endFrame();

    // The primitives draw only between beginFrame and endFrame; they return false otherwise.
    // The wallpaper covers the whole view; width and height are not used.
    bool drawWallpaper(int alpha, int width = 0, int height = 0);
    bool drawLine(int x1, int y1, int x2, int y2, int alpha, int red, int green, int blue, bool dotted);
    bool drawRect(int x1, int y1, int x2, int y2, int alpha, int red, int green, int blue, bool filled);
    // One-pixel-high fills of one colour, each covering x from..to-1 of its row: the same as a
    // drawRect per span, with the colour worked out once.
    struct RowSpan {
        int row, from, to;
        bool operator==(const RowSpan&) const = default;
    };
    bool drawSpans(const std::vector<RowSpan>& spans, int alpha, int red, int green, int blue);
    // The first drawing of the frame over the area x1..x2-1, y1..y2-1, where only the wallpaper
    // and fills have gone yet: the same as drawSpans of `first` and then of `second`, each in its
    // colour (0xAARRGGBB, not premultiplied). The area is written whole, the background where no
    // span lies, instead of the background being put back under it block by block first.
    struct SpanColour {
        const std::vector<RowSpan>& spans;
        uint32_t argb;
    };
    bool drawSpansOnBackground(int x1, int y1, int x2, int y2, const SpanColour& first, const SpanColour& second);
    // A hint, changing no pixel: x1..x2-1, y1..y2-1 is drawn over soon, so its pixels are asked
    // into the cache now, while what comes before it is drawn.
    void expectDrawing(int x1, int y1, int x2, int y2);
    // Whether expectDrawing asks for anything: only a buffer far larger than the cache gains.
    bool asksAhead() const;
    // The crosshatch texture repeated every 8 x 8 pixels from (x1, y1).
    bool drawCrosshatch(int x1, int y1, int x2, int y2);
    // Sprites centred on (x, y): receptors and arrows 64 x 64, snap markers 32 x 64.
    bool drawReceptor(int x, int y, int direction, int alpha);
    bool drawSnapMarker(int x, int y, int snapColour, int alpha);
    bool drawArrow(int x, int y, int direction, int snapColour, int alpha);
    // The arrow at size x size pixels (1..64), centred on (x, y).
    bool drawSmallArrow(int x, int y, int direction, int snapColour, int size, int alpha);
    // A cell of the note-kind sheet (0 mine, 1 hold body, 2 roll body, 3 hold end, 4 roll end,
    // 5 lift mark, 6 fake mark) over x1..x2, y1..y2; v1..v2 is the part of the cell's height drawn,
    // so a body can be cut where the view cuts it.
    bool drawNotePiece(int piece, int x1, int y1, int x2, int y2, double v1, double v2, int alpha);
    // Text aligned to the rectangle's top-left corner and clipped to it; false without a font.
    bool drawText(const std::string& text, int left, int top, int right, int bottom, int alpha, int red,
                  int green, int blue);

    // A label in the small font: its text's left (AlignLeft) or right (AlignRight) edge at x,
    // its cell's middle on row y, over a dark backdrop so it stays legible on the waveform.
    // Labels are drawn from a cache of their pictures, so the same text costs a copy.
    enum class LabelAlign { Left, Right };
    bool drawLabel(const std::string& text, int x, int y, LabelAlign align, int red, int green, int blue);
    // The small font's cell height: labels closer than this overlap.
    static constexpr int LabelHeight = 13;

    // The finished frame, for the view widget to present.
    const QImage& image() const;

    bool showFramerate = false;
    FrameTimer frameTimer;
    int32_t framesPerSecond = 0;

private:
    struct Device;
    std::unique_ptr<Device> device_;
    std::string initError_;
    int originX_ = 0;
};
