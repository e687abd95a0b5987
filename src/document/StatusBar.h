// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The status bar (four parts and the zoom's) and the window title.
#include <string>

class WindowServices;

class StatusBar {
public:
    static constexpr int PartRightEdges[4] = {500, 600, 700, -1};
    // The zoom's part, drawn between parts 0 and 1 and cut from the end of part 0.
    static constexpr int ZoomPart = 4;
    static constexpr int ZoomPartWidth = 90;

    explicit StatusBar(WindowServices& ui);
    StatusBar(const StatusBar&) = delete;
    StatusBar& operator=(const StatusBar&) = delete;

    bool create();
    bool setText(int part, const std::string& text);
    // "Varnock Studio - [name]", or the bare program name for an empty name.
    static std::string titleFor(const std::string& name);
    void setTitle(const std::string& name);

private:
    WindowServices& ui_;
    // Text sent before the status bar exists is dropped, as the window would drop it.
    bool created_ = false;
};
