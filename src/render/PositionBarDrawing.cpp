#include "timeline/PositionBar.h"

// Placeholder until the bar is drawn.
bool PositionBar::draw() { return true; }
