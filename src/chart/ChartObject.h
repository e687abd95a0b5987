// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "base/Types.h"
#include "chart/NoteKind.h"

enum class ObjectKind : int32_t {
    Beat = 0,
    ArrowStop = 3,
    Arrow = 5,
    PositionBarArea = 7,
    CursorLine = 8,
    WaveformArea = 9,
    TargetRow = 10,
};

// The one record for every chart item and grabbable screen element. Chart data (position,
// column, colour class) sits beside the last screen rectangle the layers drew it at, which the
// mouse tests against. A song holds tens of thousands of arrows, so the small fields are packed
// after the position: the record is 56 bytes.
struct ChartObject {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    SamplePos samplePos = -1;
    int8_t kind = 0;       // an ObjectKind
    int8_t column = 0;     // 0..3 for arrows
    int8_t snapColour = 0; // a snap colour class
    // Arrows only: the kind of note, and where a hold or roll ends (a beat after `beat`).
    NoteKind note = NoteKind::Tap;
    // Beat markers only: the tempo profile of the interval from this marker to the next, as an
    // index into the chart's table of profiles; 0 for an even tempo.
    uint32_t tempoProfile = 0;
    double beat = 0.0;
    double endBeat = 0.0;
    bool visible = true;
    bool selected = false;
    int8_t pickPriority = 0;
    uint8_t alpha = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool hasEnd() const { return hasBody(note) && endBeat > beat; }

    // Strict: a point on the border is outside.
    bool contains(int32_t x, int32_t y) const { return left < x && x < right && top < y && y < bottom; }
};
static_assert(sizeof(ChartObject) <= 56, "arrows are stored by the ten thousand: keep the record small");
