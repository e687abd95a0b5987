#include "timeline/ZoomView.h"

// Placeholder until the waveform is drawn.
void ZoomView::drawWaveform() {}
