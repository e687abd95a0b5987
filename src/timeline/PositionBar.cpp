/*
 * Stores a range and a shown flag, and registers the newest bar for lookup.
 */
#include "timeline/PositionBar.h"

PositionBar::PositionBar() { instance_ = this; }
PositionBar::~PositionBar()
{
    // A bar constructed later has replaced the pointer, so destroying an older one must not clear
    // it.
    if (instance_ == this)
        instance_ = nullptr;
}
PositionBar* PositionBar::instance() { return instance_; }

bool PositionBar::setRange(SamplePos start, SamplePos end)
{
    rangeStart = start;
    rangeEnd = end;
    return true;
}
bool PositionBar::setShown(bool value)
{
    shown = value;
    return true;
}
// Placeholder until the bar is built.
bool PositionBar::clickAt(int32_t, int32_t) { return false; }
