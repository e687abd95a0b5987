// Placeholder bodies for the editing operations; each moves to its own file when it is built.
#include "chart/BeatChart.h"

int32_t BeatChart::insertChartItem(int32_t, int32_t, int32_t, int32_t, int32_t, double) { return -1; }
void BeatChart::setSelection(bool, bool) {}
int32_t BeatChart::deleteSelected() { return -1; }
void BeatChart::fillBeatsEvenly(double, double) {}
void BeatChart::fillBetweenSelected(int32_t) {}
int32_t BeatChart::onMouseMove(int32_t x, int32_t y)
{
    mouseDX = x - mouseX;
    mouseDY = y - mouseY;
    mouseX = x;
    mouseY = y;
    return -1;
}
int32_t BeatChart::onMouseDown(bool) { return -1; }
void BeatChart::onMouseUp() {}
bool BeatChart::drawSelectionBox() { return true; }
