#include "render/BeatLayer.h"

#include <vector>

#include "chart/BeatChart.h"
#include "chart/WindowServices.h"
#include "render/Renderer.h"
#include "render/ViewRows.h"
#include "timeline/MusicPlayer.h"
#include "timeline/ZoomView.h"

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

// Every marker's rectangle follows the music, on screen or not, so the mouse finds it; only
// the markers that reach into the view are drawn.
bool BeatLayer::draw()
{
    if (!shown)
        return true;
    Renderer* renderer = Renderer::instance();
    const ZoomView* zoom = ZoomView::instance();
    // The position is read once, so the whole layer stands on one instant of the music.
    const SamplePos now = MusicPlayer::instance()->position();
    for (ChartObject& marker : BeatChart::instance()->beats) {
        const int32_t row = zoom->rowOf(marker.samplePos, now);
        marker.top = row - 3;
        marker.bottom = row + 3;
        if (!viewrows::reachesView(row - 3, row + 6))
            continue;
        renderer->drawLine(marker.left, row, marker.right, row, marker.alpha, marker.red, marker.green, marker.blue,
                           true);
        if (marker.selected)
            renderer->drawRect(marker.left, row - 3, marker.right, row + 6, 64, marker.red, marker.green,
                               marker.blue, true);
    }
    return true;
}
