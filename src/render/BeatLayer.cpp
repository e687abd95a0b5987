#include "render/BeatLayer.h"

#include <vector>

#include "chart/BeatChart.h"
#include "chart/WindowServices.h"

BeatLayer::BeatLayer() { instance_ = this; }
BeatLayer::~BeatLayer()
{
    if (instance_ == this)
        instance_ = nullptr;
}
BeatLayer* BeatLayer::instance() { return instance_; }

bool BeatLayer::setShown(bool value)
{
    shown = value;
    if (BeatChart::instance()) {
        BeatChart::instance()->setKindVisible(static_cast<int32_t>(ObjectKind::Beat), value);
    }
    WindowServices::instance()->setMenuCheck(40173, value);
    return true;
}

// Placeholder until the layer draws.
bool BeatLayer::draw() { return true; }
