// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the parts of the edit view lie at a given view size. At 794 x 524 the view is the one the
// chart's coordinates were drawn for; a larger view centres that "stage" (the waveform, the chart
// and the labels beside them) across the width, keeps the position bar at the right edge and the
// cursor row at the same fraction of the height, and uses the extra height to show more rows.
//
// The chart, its mouse rectangles and the layers work in stage coordinates: x counted from the
// stage's left edge (view x = stage x + stageLeft), y the view's rows.
#include <cstdint>

struct StageRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const StageRect&) const = default;
};

class ViewLayout {
public:
    static constexpr int32_t BaseWidth = 794;
    static constexpr int32_t BaseHeight = 524;
    // The cursor's home row at the base height.
    static constexpr int32_t BaseCursorRow = 100;

    ViewLayout() = default;
    // The layout of a view of this size; sizes below the base size count as the base size, so the
    // stage is never cut.
    // `pixelRatio` is the screen's device pixels per view pixel (1, 1.5, 2...): the layout stays
    // in view pixels, and the frame is drawn at the device's resolution.
    static ViewLayout of(int32_t width, int32_t height, double pixelRatio = 1.0);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    double pixelRatio() const { return pixelRatio_; }
    // The view x of the stage's x = 0.
    int32_t stageLeft() const { return (width_ - BaseWidth) / 2; }

    // The cursor's home row: 100 of 524 rows, the same share of any height.
    int32_t cursorHomeRow() const { return scaledRow(BaseCursorRow, BaseHeight); }
    // A row of a view `fromHeight` tall moved to the same share of this one.
    int32_t scaledRow(int32_t row, int32_t fromHeight) const;

    // In stage coordinates, as the chart keeps them.
    StageRect positionBar() const;  // the frame at the view's right edge, the height less 2
    int32_t waveformBottom() const; // the panels reach past the last row, as at the base size
    StageRect chartReadout() const; // the chart's name and counts, at the view's top-left
    StageRect measureLabels() const; // the gutter left of the marker lines: measure and beat numbers
    StageRect tempoLabels() const;   // beside the right end of the marker lines: tempo and stop lengths
    StageRect timeRuler() const;     // beside the waveform's right panel: times in the chosen format
    int32_t markerLeft() const { return 90; }
    int32_t markerRight() const { return 710; }
    // The arrow columns' span: where the snap grid is drawn.
    int32_t columnsLeft() const { return 252; }
    int32_t columnsRight() const { return 526; }

    bool operator==(const ViewLayout&) const = default;

private:
    int32_t width_ = BaseWidth;
    int32_t height_ = BaseHeight;
    double pixelRatio_ = 1.0;
};
