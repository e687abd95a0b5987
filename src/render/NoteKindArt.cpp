// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/NoteKindArt.h"

#include <algorithm>

#include "render/Renderer.h"

namespace notekindart {

namespace {

// Cells of the note-kind sheet.
constexpr int MinePiece = 0;
constexpr int HoldBodyPiece = 1;
constexpr int RollBodyPiece = 2;
constexpr int HoldEndPiece = 3;
constexpr int RollEndPiece = 4;
constexpr int LiftMarkPiece = 5;
constexpr int FakeMarkPiece = 6;
constexpr int64_t CellRows = 64;
constexpr int64_t EndCapRows = 24;
// Bodies are cut this far outside the view, so nothing is drawn for rows no one sees.
constexpr int64_t Margin = 64;
// A fake is drawn faded: it gives no score.
constexpr int FakeAlpha = 150;

}  // namespace

void drawBody(Renderer& renderer, NoteKind kind, int32_t x, int64_t headRow, int64_t endRow)
{
    const int piece = kind == NoteKind::Roll ? RollBodyPiece : HoldBodyPiece;
    const int64_t top = std::max(headRow, -Margin);
    const int64_t bottom = std::min(endRow, static_cast<int64_t>(renderer.height()) + Margin);
    if (top < bottom) {
        // The cell repeats from the head on; the first one drawn is the one over the top row.
        for (int64_t cell = headRow + (top - headRow) / CellRows * CellRows; cell < bottom; cell += CellRows) {
            const int64_t from = std::max(cell, top);
            const int64_t to = std::min(cell + CellRows, bottom);
            renderer.drawNotePiece(piece, x - BodyHalfWidth, static_cast<int>(from), x + BodyHalfWidth,
                                   static_cast<int>(to), double(from - cell) / CellRows, double(to - cell) / CellRows,
                                   255);
        }
    }
    if (endRow - EndCapRows / 2 < renderer.height() + Margin && endRow + EndCapRows / 2 > -Margin)
        renderer.drawNotePiece(kind == NoteKind::Roll ? RollEndPiece : HoldEndPiece, x - BodyHalfWidth,
                               static_cast<int>(endRow - EndCapRows / 2), x + BodyHalfWidth,
                               static_cast<int>(endRow + EndCapRows / 2), 0.0, double(EndCapRows) / CellRows, 255);
}

void drawHead(Renderer& renderer, const ChartObject& note, int32_t x, int32_t row, int32_t direction, int32_t colour)
{
    switch (note.note) {
    case NoteKind::Mine:
        renderer.drawNotePiece(MinePiece, x - 32, row - 32, x + 32, row + 32, 0.0, 1.0, 255);
        break;
    case NoteKind::Lift:
        renderer.drawArrow(x, row, direction, colour, 255);
        renderer.drawNotePiece(LiftMarkPiece, x - 32, row - 32, x + 32, row + 32, 0.0, 1.0, 255);
        break;
    case NoteKind::Fake:
        renderer.drawArrow(x, row, direction, colour, FakeAlpha);
        renderer.drawNotePiece(FakeMarkPiece, x - 32, row - 32, x + 32, row + 32, 0.0, 1.0, 255);
        break;
    default:
        renderer.drawArrow(x, row, direction, colour, 255);
        break;
    }
}

}  // namespace notekindart
