#pragma once
// Draws the edit view into a 794 x 524 back buffer: wallpaper, lines, rectangles, sprites and
// text. The header keeps Qt out so every subsystem can draw through it.
#include <memory>
#include <string>

#include "app/core/FrameTimer.h"

class QImage;

class Renderer {
public:
    static constexpr int ViewWidth = 794;
    static constexpr int ViewHeight = 524;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    static Renderer* instance();

    // Creates the back buffer, the font and the textures; negative on failure, with the reason
    // in initError().
    int init();
    const std::string& initError() const { return initError_; }
    bool setShowFramerate(bool shown);
    bool isShown() const { return showFramerate; }
    int beginFrame();
    bool drawWallpaper(int alpha, int width = 0, int height = 0);
    int endFrame();

    // The finished frame, for the view widget to present.
    const QImage& image() const;

    bool showFramerate = false;
    FrameTimer frameTimer;

private:
    struct Device;
    static inline Renderer* instance_ = nullptr;
    std::unique_ptr<Device> device_;
    std::string initError_;
};
