#pragma once
#include <cstdint>

class BeatLayer {
public:
    BeatLayer();
    ~BeatLayer();
    BeatLayer(const BeatLayer&) = delete;
    BeatLayer& operator=(const BeatLayer&) = delete;
    static BeatLayer* instance();

    bool setShown(bool value);
    bool isShown() const { return shown; }
    bool draw();

    bool shown = false;

private:
    static inline BeatLayer* instance_ = nullptr;
};
