// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two channel panels of the waveform, one row of peaks per screen row around the position,
// and the cursor lines across both. Shown while the zoom view's waveform switch is on.
//
// Each row shows its peaks in a dim colour and, inside them, its loudness (the root mean
// square) in a bright one, so the beat of a loud, compressed song still shows. Both are scaled
// so that the song's loudest peak reaches three quarters of the panel's half width.
#include <cstdint>
#include <vector>

#include "render/Renderer.h"

class MusicPlayer;
class ZoomView;

class WaveformLayer {
public:
    WaveformLayer(Renderer& renderer, const ZoomView& zoom, const MusicPlayer& music);
    void draw();

private:
    Renderer& renderer_;
    const ZoomView& zoom_;
    const MusicPlayer& music_;
    // Kept from frame to frame, so no frame allocates.
    std::vector<Renderer::RowSpan> spans_;
    std::vector<Renderer::RowSpan> coreSpans_;
    // Each mean square's loudness in pixels at loudnessGain256_, the square root worked out once
    // per song's gain instead of for every row of every frame.
    std::vector<int16_t> loudness_;
    int loudnessGain256_ = -1;
    // What the spans were made from: the same again (a frame while paused) makes the same spans.
    struct SpanSource {
        const void* peaks = nullptr;
        uint64_t stamp = 0;
        int64_t perRow = 0, cursorGroup = 0;
        int32_t cursorRow = 0, firstRow = 0, lastRow = 0, panelCentreX = 0;
        int gain256 = 0;
        bool operator==(const SpanSource&) const = default;
    };
    SpanSource spanSource_;
};
