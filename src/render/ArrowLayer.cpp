#include "render/ArrowLayer.h"

#include <vector>

#include "chart/BeatChart.h"
#include "chart/WindowServices.h"

ArrowLayer::ArrowLayer() { instance_ = this; }
ArrowLayer::~ArrowLayer()
{
    if (instance_ == this)
        instance_ = nullptr;
}
ArrowLayer* ArrowLayer::instance() { return instance_; }

bool ArrowLayer::setShown(bool value)
{
    shown = value;
    if (BeatChart::instance()) {
        BeatChart::instance()->setKindVisible(static_cast<int32_t>(ObjectKind::TargetRow), value);
        BeatChart::instance()->setKindVisible(static_cast<int32_t>(ObjectKind::Arrow), value);
    }
    WindowServices::instance()->setMenuCheck(40344, value);
    return true;
}

bool ArrowLayer::setDifficulty(int32_t slot)
{
    difficulty_ = slot;
    if (slot >= 0 && slot <= 3)
        for (int item = 0; item < 4; ++item)
            WindowServices::instance()->setMenuCheck(40340 + item, item == slot);
    return true;
}

bool ArrowLayer::clearAllArrows()
{
    for (auto& slot : BeatChart::instance()->arrows)
        std::vector<ChartObject>().swap(slot);
    return true;
}

// Placeholder until the layer draws.
bool ArrowLayer::draw() { return true; }
