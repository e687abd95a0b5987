#pragma once
// The receptors, the snap markers and the arrows of the current difficulty. Shown while the
// chart's arrow layer is.
#include <cstdint>
#include <memory>

class ArrowPositions;
class BeatChart;
class MusicPlayer;
class Renderer;
class ZoomView;

class ArrowLayer {
public:
    ArrowLayer(Renderer& renderer, BeatChart& chart, const ZoomView& zoom, const MusicPlayer& music);
    ~ArrowLayer();
    ArrowLayer(const ArrowLayer&) = delete;
    ArrowLayer& operator=(const ArrowLayer&) = delete;
    bool draw();

private:
    Renderer& renderer_;
    BeatChart& chart_;
    const ZoomView& zoom_;
    const MusicPlayer& music_;
    std::unique_ptr<ArrowPositions> positions_;
};
