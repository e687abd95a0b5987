// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/ArrowSizes.h"

#include <algorithm>
#include <cstdlib>

#include "render/NoteKindArt.h"
#include "render/Renderer.h"

namespace arrowsizes {

namespace {

struct Rgb {
    int red, green, blue;
};
// The colours of the arrow sheet's eight colour classes.
constexpr Rgb ClassColour[8] = {
    {236, 44, 44},  {46, 96, 255},  {156, 52, 204}, {250, 214, 30},
    {238, 52, 214}, {255, 140, 36}, {44, 200, 70},  {70, 226, 240},
};
constexpr Rgb MineColour = {200, 200, 210};
constexpr Rgb Rim = {18, 16, 28};
constexpr int FakeAlpha = 150;
// Note-kind sheet cells drawn over a small arrow.
constexpr int MinePiece = 0;
constexpr int LiftMarkPiece = 5;
constexpr int FakeMarkPiece = 6;

}  // namespace

void nearestGaps(const std::vector<int32_t>& rows, std::vector<int32_t>& gaps)
{
    const size_t count = rows.size();
    gaps.assign(count, FullSize);
    // Forward: the distance to the last earlier row that differs from this one.
    int32_t current = NotDrawn, previous = NotDrawn;
    for (size_t i = 0; i < count; ++i) {
        if (rows[i] == NotDrawn)
            continue;
        if (rows[i] != current) {
            previous = current;
            current = rows[i];
        }
        if (previous != NotDrawn)
            gaps[i] = static_cast<int32_t>(std::min<int64_t>(FullSize, std::llabs(int64_t{current} - previous)));
    }
    current = previous = NotDrawn;
    for (size_t i = count; i-- > 0;) {
        if (rows[i] == NotDrawn)
            continue;
        if (rows[i] != current) {
            previous = current;
            current = rows[i];
        }
        if (previous != NotDrawn)
            gaps[i] = static_cast<int32_t>(std::min<int64_t>(gaps[i], std::llabs(int64_t{current} - previous)));
    }
}

namespace {

// The runs of set bits among the first `rows` bits of `mask`, each filled from its first row.
template <typename Fill>
void forEachRun(uint32_t mask, int32_t rows, Fill fill)
{
    for (int32_t k = 0; k < rows;) {
        if ((mask >> k & 1u) == 0) {
            ++k;
            continue;
        }
        int32_t end = k + 1;
        while (end < rows && (mask >> end & 1u) != 0)
            ++end;
        fill(k, end);
        k = end;
    }
}

}  // namespace

void drawHead(Renderer& renderer, const ChartObject& note, int32_t x, int32_t row, int32_t direction, int32_t colour,
              int32_t size, BarCover::Visible visible)
{
    if (size >= FullSize) {
        notekindart::drawHead(renderer, note, x, row, direction, colour);
        return;
    }
    const int32_t half = size / 2;
    if (size >= SmallestArrow) {
        switch (note.note) {
        case NoteKind::Mine:
            renderer.drawNotePiece(MinePiece, x - half, row - half, x + half, row + half, 0.0, 1.0, 255);
            break;
        case NoteKind::Lift:
            renderer.drawSmallArrow(x, row, direction, colour, size, 255);
            renderer.drawNotePiece(LiftMarkPiece, x - half, row - half, x + half, row + half, 0.0, 1.0, 255);
            break;
        case NoteKind::Fake:
            renderer.drawSmallArrow(x, row, direction, colour, size, FakeAlpha);
            renderer.drawNotePiece(FakeMarkPiece, x - half, row - half, x + half, row + half, 0.0, 1.0, 255);
            break;
        default: renderer.drawSmallArrow(x, row, direction, colour, size, 255); break;
        }
        return;
    }
    const Rgb rgb = note.note == NoteKind::Mine ? MineColour : ClassColour[std::clamp(colour, 0, 7)];
    const int alpha = note.note == NoteKind::Fake ? FakeAlpha : 255;
    const int32_t top = row - half;
    // A dark rim, as the arrows have, keeps a bar apart from a waveform of its own colour; the
    // thinnest bars, which touch their neighbours, go without, so a dense run keeps its colours.
    if (barIsRimmed(size))
        forEachRun(visible.rim, size + 2, [&](int32_t from, int32_t to) {
            renderer.drawRect(x - BarHalfWidth - 1, top - 1 + from, x + BarHalfWidth + 1, top - 1 + to, alpha, Rim.red,
                              Rim.green, Rim.blue, true);
        });
    forEachRun(visible.bar, size, [&](int32_t from, int32_t to) {
        renderer.drawRect(x - BarHalfWidth, top + from, x + BarHalfWidth, top + to, alpha, rgb.red, rgb.green, rgb.blue,
                          true);
    });
}

}  // namespace arrowsizes
