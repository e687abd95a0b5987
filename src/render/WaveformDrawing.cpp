#include <algorithm>
#include <cstdint>

#include "render/Renderer.h"
#include "timeline/MusicPlayer.h"
#include "timeline/PeakTables.h"
#include "timeline/ZoomView.h"

namespace {

constexpr int LineAlpha = 255, LineRed = 255, LineGreen = 255, LineBlue = 84;

// Floor division for a position that may lie before 0.
int64_t floorDiv(int64_t value, int64_t divisor)
{
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

}  // namespace

// The two channel panels, one row of peaks per screen row around the position, and the cursor
// lines across both panels. Only the rows of the panels that lie in the view are drawn.
void ZoomView::drawWaveform()
{
    if (!showWaveform)
        return;
    Renderer* renderer = Renderer::instance();
    const int64_t now = MusicPlayer::instance()->position();
    const int32_t leftCentre = panelCentreX;
    const int32_t rightCentre = panelCentreX + 300;

    renderer->drawRect(panelCentreX - 128, topRow, panelCentreX + 128, bottomRow, 128, 128, 245, 66, true);
    renderer->drawRect(panelCentreX + 172, topRow, panelCentreX + 428, bottomRow, 128, 128, 245, 66, true);

    const int level = zoomLevel >= 1 && zoomLevel <= 4 ? zoomLevel : 5;
    const int64_t entries = peaks_.entryCount(level);
    if (entries > 0) {
        using Channel = PeakTables::Channel;
        const int64_t samplesPerEntry = PeakTables::framesPerEntry(level);
        // The entry on the cursor row: the group holding the position (at level 1, the sample).
        const int64_t cursorEntry = floorDiv(now, samplesPerEntry);
        const int32_t firstRow = std::max(topRow, 0);
        const int32_t lastRow = std::min(bottomRow, Renderer::ViewHeight - 1);
        for (int32_t row = firstRow; row <= lastRow; ++row) {
            const int64_t k = cursorEntry + (row - cursorRow);
            if (k < 0 || k >= entries)
                continue;
            if (level == 1) {
                renderer->drawLine(leftCentre, row, leftCentre + peaks_.minAt(1, Channel::Left, k), row, LineAlpha,
                                   LineRed, LineGreen, LineBlue, false);
                renderer->drawLine(rightCentre, row, rightCentre + peaks_.minAt(1, Channel::Right, k), row,
                                   LineAlpha, LineRed, LineGreen, LineBlue, false);
                continue;
            }
            renderer->drawLine(leftCentre, row, leftCentre + peaks_.minAt(level, Channel::Left, k), row, LineAlpha,
                               LineRed, LineGreen, LineBlue, false);
            renderer->drawLine(leftCentre, row, leftCentre + peaks_.maxAt(level, Channel::Left, k), row, LineAlpha,
                               LineRed, LineGreen, LineBlue, false);
            renderer->drawLine(rightCentre, row, rightCentre + peaks_.minAt(level, Channel::Right, k), row, LineAlpha,
                               LineRed, LineGreen, LineBlue, false);
            renderer->drawLine(rightCentre, row, rightCentre + peaks_.maxAt(level, Channel::Right, k), row, LineAlpha,
                               LineRed, LineGreen, LineBlue, false);
        }
    }

    renderer->drawLine(panelCentreX - 128, cursorRow, panelCentreX + 128, cursorRow, 255, 255, 255, 255, false);
    renderer->drawLine(panelCentreX + 172, cursorRow, panelCentreX + 428, cursorRow, 255, 255, 255, 255, false);
}
