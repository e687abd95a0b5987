// SPDX-License-Identifier: GPL-3.0-or-later
// The left mouse button on the edit view: picking, selecting, dragging markers and stop ends,
// the selection box, the cursor line and target row, and the position bar.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "chart/BeatChart.h"
#include "chart/TimingSafety.h"

namespace {

void deselectAll(std::vector<ChartObject>& list)
{
    for (ChartObject& object : list)
        object.selected = false;
}

// Moves a selected position by a drag step; saturates instead of overflowing, and the release's
// normalize removes whatever left the music.
void shiftSelected(std::vector<ChartObject>& list, int64_t samples)
{
    for (ChartObject& object : list) {
        if (!object.selected)
            continue;
        const int64_t moved = static_cast<int64_t>(object.samplePos) + samples;
        object.samplePos = static_cast<SamplePos>(std::clamp<int64_t>(
            moved, std::numeric_limits<SamplePos>::min(), std::numeric_limits<SamplePos>::max()));
    }
}

void placeAtRow(ChartObject* object, int32_t row, int32_t halfHeight)
{
    if (!object)
        return;
    object->top = row - halfHeight;
    object->bottom = row + halfHeight;
}

}  // namespace

BeatChart::Pick BeatChart::pickUnderMouse() const
{
    Pick best;
    int32_t bestPriority = std::numeric_limits<int32_t>::min();
    auto visit = [&](const std::vector<ChartObject>& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            const ChartObject& object = list[i];
            // Strictly higher: among equal priorities the first visited wins.
            if (object.visible && object.contains(mouseX, mouseY) && object.pickPriority > bestPriority) {
                bestPriority = object.pickPriority;
                best = {object.kind, static_cast<int32_t>(i)};
            }
        }
    };
    visit(overlays);
    visit(beats);
    visit(stops);
    visit(arrows[currentSlot()]);
    return best;
}

ChartObject* BeatChart::grabbedObject()
{
    std::vector<ChartObject>* list = nullptr;
    switch (static_cast<ObjectKind>(grabbedKind)) {
    case ObjectKind::Beat: list = &beats; break;
    case ObjectKind::ArrowStop: list = &stops; break;
    case ObjectKind::Arrow: list = &currentArrows(); break;
    case ObjectKind::PositionBarArea:
    case ObjectKind::CursorLine:
    case ObjectKind::WaveformArea:
    case ObjectKind::TargetRow: list = &overlays; break;
    default: return nullptr;
    }
    if (grabbedIndex < 0 || static_cast<size_t>(grabbedIndex) >= list->size())
        return nullptr;
    return &(*list)[static_cast<size_t>(grabbedIndex)];
}

int32_t BeatChart::onMouseDown(bool additive)
{
    dragging = true;
    const Pick pick = pickUnderMouse();
    grabbedIndex = pick.index;
    grabbedKind = pick.kind;
    ChartObject* grabbed = grabbedObject();

    if (!grabbed) {
        if (!additive) {
            deselectAll(overlays);
            deselectAll(beats);
            deselectAll(stops);
            deselectAll(currentArrows());
        }
        boxLeft = mouseX;
        boxTop = mouseY;
        return -1;
    }

    switch (static_cast<ObjectKind>(grabbedKind)) {
    case ObjectKind::Beat:
        if (!additive && !grabbed->selected) {
            deselectAll(beats);
            deselectAll(currentArrows());
        }
        grabbed->selected = true;
        // The clicked marker becomes the position and stays where it is on the screen.
        host_.seek(static_cast<uint32_t>(grabbed->samplePos));
        host_.moveCursorRow(mouseY, false);
        placeAtRow(overlay(ObjectKind::CursorLine), mouseY, 3);
        placeAtRow(overlay(ObjectKind::TargetRow), mouseY, 32);
        break;
    case ObjectKind::ArrowStop:
        if (!additive && !grabbed->selected)
            deselectAll(stops);
        grabbed->selected = true;
        break;
    case ObjectKind::Arrow:
        if (additive) {
            grabbed->selected = !grabbed->selected;
        } else if (!grabbed->selected) {
            deselectAll(currentArrows());
            deselectAll(beats);
            grabbed->selected = true;
        }
        break;
    case ObjectKind::PositionBarArea:
        grabbed->selected = true;
        host_.clickPositionBar(mouseX, mouseY);
        break;
    case ObjectKind::CursorLine:
    case ObjectKind::TargetRow:
        grabbed->selected = true;
        break;
    case ObjectKind::WaveformArea: {
        if (!additive) {
            deselectAll(beats);
            deselectAll(currentArrows());
        }
        grabbed->selected = true;
        // The clicked row becomes the cursor row and the music moves by the same distance, so
        // the chart stays still on the screen (then snaps to the grid when a snap is set).
        const int32_t oldRow = host_.cursorRow();
        host_.moveCursorRow(mouseY, false);
        const int64_t target =
            static_cast<int64_t>(host_.position()) + static_cast<int64_t>(mouseY - oldRow) * host_.samplesPerPixel();
        const SamplePos t = static_cast<SamplePos>(std::clamp<int64_t>(
            target, std::numeric_limits<SamplePos>::min(), std::numeric_limits<SamplePos>::max()));
        if (host_.snapDivisions() == 0)
            host_.seek(static_cast<uint32_t>(t));
        else
            seekToBeat(nearestSnapBeat(t));
        placeAtRow(overlay(ObjectKind::CursorLine), mouseY, 3);
        ChartObject* targets = overlay(ObjectKind::TargetRow);
        placeAtRow(targets, mouseY, 32);
        if (targets)
            targets->selected = true;
        boxLeft = mouseX;
        boxTop = mouseY;
        break;
    }
    }
    return -1;
}

int32_t BeatChart::onMouseMove(int32_t x, int32_t y)
{
    mouseDX = x - mouseX;
    mouseDY = y - mouseY;
    mouseX = x;
    mouseY = y;
    if (!dragging)
        return -1;

    const int64_t samples = static_cast<int64_t>(mouseDY) * host_.samplesPerPixel();
    ChartObject* grabbed = grabbedObject();
    // Nothing is sorted or clipped while the drag lasts; the release tidies up.
    switch (grabbedKind) {
    case static_cast<int32_t>(ObjectKind::Beat):
    case static_cast<int32_t>(ObjectKind::ArrowStop): {
        // The drag halts where it would lose a beat: at a neighbouring marker, at the ends of
        // the music, or with a stop's end at the next marker.
        const int64_t step = safeTimingStep(beats, stops, host_.musicLength(), samples, true);
        shiftSelected(beats, step);
        shiftSelected(stops, step);
        dragMoved = true;
        break;
    }
    case static_cast<int32_t>(ObjectKind::Arrow):
        // The arrows follow the moved markers through their beat numbers.
        shiftSelected(beats, safeTimingStep(beats, stops, host_.musicLength(), samples, false));
        dragMoved = true;
        break;
    case static_cast<int32_t>(ObjectKind::PositionBarArea):
        // From the bar's own left edge, so the drag keeps working when the mouse leaves it sideways.
        if (grabbed && grabbed->selected)
            host_.clickPositionBar(grabbed->left + 1, y);
        break;
    case static_cast<int32_t>(ObjectKind::CursorLine):
    case static_cast<int32_t>(ObjectKind::TargetRow):
        if (grabbed && grabbed->selected) {
            host_.moveCursorRow(y, true);
            placeAtRow(overlay(ObjectKind::CursorLine), y, 3);
            placeAtRow(overlay(ObjectKind::TargetRow), y, 32);
        }
        break;
    default:  // the waveform area, or empty space: the box follows the mouse
        boxRight = x;
        boxBottom = y;
        break;
    }
    return -1;
}

void BeatChart::onMouseUp()
{
    dragging = false;
    if (dragMoved) {
        normalize();
        dragMoved = false;
        noteEdit(true);
    }
    if (ChartObject* targets = overlay(ObjectKind::TargetRow))
        targets->selected = false;

    if (boxLeft != -1 && boxTop != -1) {
        boxRight = mouseX;
        boxBottom = mouseY;
        if (boxTop >= boxBottom)
            std::swap(boxTop, boxBottom);
        if (boxLeft >= boxRight)
            std::swap(boxLeft, boxRight);
        // Markers and stop ends by rows only; arrows only when wholly inside.
        auto flipRows = [&](std::vector<ChartObject>& list) {
            for (ChartObject& object : list)
                if (object.visible && object.top > boxTop && object.bottom < boxBottom)
                    object.selected = !object.selected;
        };
        flipRows(beats);
        flipRows(stops);
        for (ChartObject& arrow : currentArrows())
            if (arrow.visible && arrow.top > boxTop && arrow.bottom < boxBottom && arrow.left > boxLeft &&
                arrow.right < boxRight)
                arrow.selected = !arrow.selected;
    }
    boxLeft = boxTop = boxRight = boxBottom = -1;
}
