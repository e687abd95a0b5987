#include "render/ArrowLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/BeatChart.h"
#include "chart/WindowServices.h"
#include "render/Renderer.h"
#include "render/ViewRows.h"
#include "timeline/MusicPlayer.h"
#include "timeline/ZoomView.h"

ArrowLayer::ArrowLayer()
    : positions_(std::make_unique<ArrowPositions>())
{
    instance_ = this;
}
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

namespace {

constexpr int32_t SnapMarkerX[2] = {214, 564};
constexpr int32_t ColumnX[4] = {284, 354, 424, 494};

struct Rgb {
    int red, green, blue;
};
// Selection highlights by colour class, drawn with alpha 64.
constexpr Rgb Highlight[8] = {
    {255, 0, 0}, {0, 0, 255}, {128, 0, 128}, {255, 255, 0}, {255, 0, 255}, {255, 128, 64}, {0, 255, 0}, {128, 255, 255},
};

// Arrows whose place is unknown (past the last marker with no tempo to go on) are not drawn and
// get a rectangle no mouse position or selection box can reach.
constexpr int32_t OutOfReach = -(1 << 30);

}  // namespace

bool ArrowLayer::draw()
{
    if (!shown)
        return true;
    Renderer* renderer = Renderer::instance();
    const ZoomView* zoom = ZoomView::instance();
    const MusicPlayer* music = MusicPlayer::instance();
    BeatChart* chart = BeatChart::instance();
    const int32_t cursorRow = zoom->cursorRow;

    const int32_t snapIndex = music->snapIndex();
    if (snapIndex >= 1)
        for (int32_t x : SnapMarkerX)
            renderer->drawSnapMarker(x, cursorRow, snapIndex - 1, 255);
    for (int32_t column = 0; column < 4; ++column)
        renderer->drawReceptor(ColumnX[column], cursorRow, column, 128);
    if (const ChartObject* targets = chart->overlay(ObjectKind::TargetRow); targets && targets->selected)
        renderer->drawRect(targets->left, targets->top, targets->right, targets->bottom, 64, 255, 255, 255, true);

    // Last to first, so earlier arrows lie over later ones.
    const SamplePos now = music->position();
    std::vector<ChartObject>& arrows = chart->arrows[BeatChart::currentSlot()];
    const std::vector<double>& positions = positions_->of(arrows, chart->beats, chart->stops, music->length());
    for (size_t i = arrows.size(); i-- > 0;) {
        ChartObject* arrow = &arrows[i];
        if (std::isnan(positions[i])) {
            arrow->top = arrow->bottom = OutOfReach;
            continue;
        }
        const int32_t row = zoom->rowOf(positions[i], now);
        arrow->top = row - 32;
        arrow->bottom = row + 32;
        if (!viewrows::reachesView(row - 32, row + 32))
            continue;
        if (arrow->column >= 0 && arrow->column < 4)
            renderer->drawArrow(ColumnX[arrow->column], row, arrow->column, std::clamp(arrow->snapColour, 0, 7), 255);
        if (arrow->selected && arrow->snapColour >= 0 && arrow->snapColour < 8) {
            const Rgb colour = Highlight[arrow->snapColour];
            renderer->drawRect(arrow->left, arrow->top, arrow->right, arrow->bottom, 64, colour.red, colour.green,
                               colour.blue, true);
        }
    }
    return true;
}
