#pragma once
#include <cstdint>
#include <memory>

class ArrowPositions;

class ArrowLayer {
public:
    ArrowLayer();
    ~ArrowLayer();
    ArrowLayer(const ArrowLayer&) = delete;
    ArrowLayer& operator=(const ArrowLayer&) = delete;
    static ArrowLayer* instance();

    bool setShown(bool value);
    bool isShown() const { return shown; }
    bool setDifficulty(int32_t slot);
    int32_t difficulty() const { return difficulty_; }
    bool clearAllArrows();
    bool draw();

    bool shown = false;

private:
    static inline ArrowLayer* instance_ = nullptr;
    int32_t difficulty_ = 0;
    std::unique_ptr<ArrowPositions> positions_;
};
