// SPDX-License-Identifier: GPL-3.0-or-later
#include <charconv>
#include <string>

#include "document/MusicPlayer.h"
#include "document/StatusBar.h"
#include "document/ZoomView.h"

namespace {

// "%.3f" with "." whatever the locale.
std::string threeDecimals(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0.000");
}

}  // namespace

// Status bar parts 1 to 3: the snap, the tempo at the position and the time, and the zoom in
// part 4. Each part is
// sent only when its text changed, so a paused editor sends nothing.
void MusicPlayer::updateStatusTexts()
{
    StatusBar* statusBar = &statusBar_;

    const std::string snapKey = std::to_string(snapDivisions());
    if (snapKey != lastSnapKey) {
        lastSnapKey = snapKey;
        // Divisions no menu item offers leave the part as it was.
        const int32_t row = snapIndexOfDivisions(snapDivisions());
        if (row >= 0)
            statusBar->setText(1, SnapTable[static_cast<size_t>(row)].statusText);
    }

    const std::string tempoText = threeDecimals(currentTempo()) + " bpm";
    if (tempoText != lastTempoText) {
        lastTempoText = tempoText;
        statusBar->setText(2, tempoText);
    }

    std::string timeText;
    switch (timeFormat) {
    case TimeFormat::Samples: timeText = std::to_string(position()); break;
    case TimeFormat::Normal: timeText = formatNormalTime(); break;
    default: timeText = threeDecimals(currentBeat()); break;
    }
    if (timeText != lastTimeText) {
        lastTimeText = timeText;
        statusBar->setText(3, timeText);
    }

    const std::string zoomText = zoom_.statusText();
    if (zoomText != lastZoomText) {
        lastZoomText = zoomText;
        statusBar->setText(StatusBar::ZoomPart, zoomText);
    }
}
