#include "timeline/ZoomView.h"

ZoomView::ZoomView() { instance_ = this; }
ZoomView::~ZoomView()
{
    if (instance_ == this)
        instance_ = nullptr;
}
ZoomView* ZoomView::instance() { return instance_; }

int ZoomView::samplesPerPixel() const
{
    switch (zoomLevel) {
    case 1: return 1;
    case 2: return 8;
    case 3: return 64;
    case 4: return 512;
    default: return 4096;
    }
}

// Placeholders until the view mapping is built.
bool ZoomView::handleViewCommand(int) { return true; }
bool ZoomView::setShowWaveform(bool shown)
{
    showWaveform = shown;
    return true;
}
bool ZoomView::loadWaveform(const std::string&) { return true; }
bool ZoomView::clearWaveform() { return true; }
