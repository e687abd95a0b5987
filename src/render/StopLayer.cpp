#include "render/StopLayer.h"

#include <vector>

#include "chart/BeatChart.h"
#include "chart/WindowServices.h"
#include "render/Renderer.h"
#include "render/ViewRows.h"
#include "timeline/MusicPlayer.h"
#include "timeline/ZoomView.h"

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

namespace {

// The end that closes the stop starting at index i, or nullptr for a start left unpaired.
const ChartObject* followingEnd(const std::vector<ChartObject>& stops, size_t i)
{
    if (stops[i].column != 0 || i + 1 >= stops.size() || stops[i + 1].column != 1)
        return nullptr;
    return &stops[i + 1];
}

}  // namespace

// Three passes: every end's rectangle; the crosshatch over each stop's span; then each end's
// line, with the selection bands on top.
bool StopLayer::draw()
{
    if (!shown)
        return true;
    Renderer* renderer = Renderer::instance();
    const ZoomView* zoom = ZoomView::instance();
    // The position is read once, so the whole layer stands on one instant of the music.
    const SamplePos now = MusicPlayer::instance()->position();
    std::vector<ChartObject>& stops = BeatChart::instance()->stops;

    for (ChartObject& end : stops) {
        const int32_t row = zoom->rowOf(end.samplePos, now);
        end.top = row - 3;
        end.bottom = row + 3;
    }
    const auto rowOfEnd = [](const ChartObject& end) { return end.top + 3; };

    for (size_t i = 0; i < stops.size(); ++i) {
        const ChartObject* end = followingEnd(stops, i);
        if (end && viewrows::reachesView(rowOfEnd(stops[i]), rowOfEnd(*end)))
            renderer->drawCrosshatch(stops[i].left, rowOfEnd(stops[i]), end->right, rowOfEnd(*end));
    }

    for (size_t i = 0; i < stops.size(); ++i) {
        const ChartObject& stopEnd = stops[i];
        const int32_t row = rowOfEnd(stopEnd);
        const ChartObject* end = followingEnd(stops, i);
        if (viewrows::reachesView(row - 3, row + 6)) {
            renderer->drawLine(stopEnd.left, row, stopEnd.right, row, stopEnd.alpha, stopEnd.red, stopEnd.green,
                               stopEnd.blue, false);
            if (stopEnd.selected)
                renderer->drawRect(stopEnd.left, row - 3, stopEnd.right, row + 6, 64, stopEnd.red, stopEnd.green,
                                   stopEnd.blue, true);
        }
        if (stopEnd.selected && end && viewrows::reachesView(row, rowOfEnd(*end)))
            renderer->drawRect(stopEnd.left, row, end->right, rowOfEnd(*end), 64, 255, 255, 255, true);
    }
    return true;
}
