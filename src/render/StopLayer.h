#pragma once
#include <cstdint>

class StopLayer {
public:
    StopLayer();
    ~StopLayer();
    StopLayer(const StopLayer&) = delete;
    StopLayer& operator=(const StopLayer&) = delete;
    static StopLayer* instance();

    bool setShown(bool value);
    bool isShown() const { return shown; }
    bool draw();

    bool shown = false;

private:
    static inline StopLayer* instance_ = nullptr;
};
