// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receptors, the snap markers and the notes of the current difficulty (bodies under heads). Shown while the
// chart's arrow layer is. Arrows closer together than their own height are drawn smaller.
#include <cstdint>
#include <memory>
#include <vector>

#include "chart/ChartObject.h"
#include "render/ArrowReach.h"
#include "render/BarCover.h"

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
    void expectBar(size_t i, const ChartObject& note);

    Renderer& renderer_;
    BeatChart& chart_;
    const ZoomView& zoom_;
    const MusicPlayer& music_;
    std::unique_ptr<ArrowPositions> positions_;
    // The ends of holds and rolls, as notes at their end beats (NaN for other notes), and
    // their positions.
    std::vector<ChartObject> ends_;
    std::unique_ptr<ArrowPositions> endPositions_;
    // What the search for the arrows in reach learnt, and from which list and positions.
    struct ReachKey {
        const ChartObject* arrows = nullptr;
        size_t count = 0;
        uint64_t positions = 0;
        uint64_t endPositions = 0;
        bool anyEnd = false;
        bool operator==(const ReachKey&) const = default;
    };
    ArrowReach reach_;
    ReachKey reachKey_;
    // For the arrows in reach (indexed from the first of them): each one's row and the rows to its
    // nearest neighbour, which decide how big it is drawn.
    std::vector<int32_t> rows_;
    // The row of every arrow with a place, drawn or not (its rectangle is set from it).
    std::vector<int32_t> headRows_;
    std::vector<int32_t> gaps_;
    // The arrows that reach into the view, first to last (by the same index), and for each the
    // rows of its compact bar that no bar drawn after it covers.
    std::vector<size_t> drawn_;
    BarCover cover_;
    std::vector<BarCover::Visible> visible_;
};
