#include "render/StopLayer.h"

#include <vector>

#include "chart/BeatChart.h"
#include "chart/WindowServices.h"

StopLayer::StopLayer() { instance_ = this; }
StopLayer::~StopLayer()
{
    if (instance_ == this)
        instance_ = nullptr;
}
StopLayer* StopLayer::instance() { return instance_; }

bool StopLayer::setShown(bool value)
{
    shown = value;
    if (BeatChart::instance()) {
        BeatChart::instance()->setKindVisible(static_cast<int32_t>(ObjectKind::ArrowStop), value);
    }
    WindowServices::instance()->setMenuCheck(40348, value);
    return true;
}

// Placeholder until the layer draws.
bool StopLayer::draw() { return true; }
