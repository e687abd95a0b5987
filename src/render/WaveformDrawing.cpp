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

// One channel's peak on a row: the line from the centre to centre + minimum and the one from
// the centre to centre + maximum, each without its end pixel. The lines are opaque, so the two
// are drawn as the one span they cover together (a level 1 sample passes its value as the
// minimum, whichever its sign).
void drawPeak(Renderer& renderer, int32_t centre, int32_t row, int minimum, int maximum)
{
    int from = centre, to = centre;  // covered pixels: from..to-1
    for (int value : {minimum, maximum}) {
        if (value < 0)
            from = std::min(from, centre + value + 1), to = std::max(to, centre + 1);
        else if (value > 0)
            to = std::max(to, centre + value);
    }
    if (from < to)
        renderer.drawRect(from, row, to, row + 1, LineAlpha, LineRed, LineGreen, LineBlue, true);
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
                drawPeak(*renderer, leftCentre, row, peaks_.minAt(1, Channel::Left, k), 0);
                drawPeak(*renderer, rightCentre, row, peaks_.minAt(1, Channel::Right, k), 0);
            } else {
                drawPeak(*renderer, leftCentre, row, peaks_.minAt(level, Channel::Left, k),
                         peaks_.maxAt(level, Channel::Left, k));
                drawPeak(*renderer, rightCentre, row, peaks_.minAt(level, Channel::Right, k),
                         peaks_.maxAt(level, Channel::Right, k));
            }
        }
    }

    renderer->drawLine(panelCentreX - 128, cursorRow, panelCentreX + 128, cursorRow, 255, 255, 255, 255, false);
    renderer->drawLine(panelCentreX + 172, cursorRow, panelCentreX + 428, cursorRow, 255, 255, 255, 255, false);
}
