#pragma once
// The four-part status bar and the window title.
#include <string>

class StatusBar {
public:
    static constexpr int PartRightEdges[4] = {500, 600, 700, -1};

    StatusBar();
    ~StatusBar();
    StatusBar(const StatusBar&) = delete;
    StatusBar& operator=(const StatusBar&) = delete;
    static StatusBar* instance();

    bool create();
    bool setText(int part, const std::string& text);
    // "Varnock Studio - [name]", or the bare program name for an empty name.
    static std::string titleFor(const std::string& name);
    void setTitle(const std::string& name);

private:
    static inline StatusBar* instance_ = nullptr;
    bool created_ = false;
};
