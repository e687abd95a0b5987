// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/InputRouting.h"

#include "app/CommandContext.h"
#include "app/CommandTable.h"
#include "app/RangeSelection.h"
#include "document/Workspace.h"

// Turns mouse, wheel and cursor-key input into calls on the workspace's chart, music player and
// zoom view, or into a command. Buttons and modifiers are first packed into one flag word, which
// the press and wheel routes compare for exact combinations. Choosing a cursor step is kept apart
// from making it: pure functions pick the move from the snap divisions and marker count, and the
// routes then pass it to the music player.
int mouseKeys(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    int keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MouseKeys::LeftButton;
    if (buttons & Qt::RightButton)
        keys |= MouseKeys::RightButton;
    if (buttons & Qt::MiddleButton)
        keys |= MouseKeys::MiddleButton;
    // Other modifiers, such as Alt, get no flag, so exact comparisons ignore them: Ctrl+Alt with
    // no button held still equals Control.
    if (modifiers & Qt::ShiftModifier)
        keys |= MouseKeys::Shift;
    if (modifiers & Qt::ControlModifier)
        keys |= MouseKeys::Control;
    return keys;
}

WheelSteps wheelSteps(int delta, int keys, uint32_t divisions, size_t markers)
{
    const bool away = delta > 0;
    // The sign is removed before dividing, so both directions truncate alike: -300 gives two steps
    // down, while 60 or 0 gives none.
    const int count = (away ? delta : -delta) / 120;
    CursorMove move;
    if (divisions == 0) {
        const bool fine = keys == MouseKeys::Control;
        move = away ? (fine ? CursorMove::PixelUp : CursorMove::PageUp)
                    : (fine ? CursorMove::PixelDown : CursorMove::PageDown);
    } else {
        // With a snap set but fewer than two markers the wheel moves by pages, whereas the Up and
        // Down keys fall back to pixels.
        const bool grid = markers >= 2;
        move = away ? (grid ? CursorMove::SnapUp : CursorMove::PageUp)
                    : (grid ? CursorMove::SnapDown : CursorMove::PageDown);
    }
    return {move, count};
}

CursorMove navigationStep(CommandId command, uint32_t divisions, size_t markers)
{
    const bool snapped = divisions != 0 && markers >= 2;
    switch (command) {
    case CommandId::CursorUp: return snapped ? CursorMove::SnapUp : CursorMove::PixelUp;
    case CommandId::CursorDown: return snapped ? CursorMove::SnapDown : CursorMove::PixelDown;
    case CommandId::CursorPageUp: return snapped ? CursorMove::FourBeatsUp : CursorMove::PageUp;
    case CommandId::CursorPageDown: return snapped ? CursorMove::FourBeatsDown : CursorMove::PageDown;
    case CommandId::CursorHome: return CursorMove::Home;
    case CommandId::CursorEnd: return CursorMove::End;
    // Every command not listed above ends here, so callers should pass cursor commands only.
    default: return CursorMove::BackToPlayStart;
    }
}

std::vector<InputHelp> mouseHelp()
{
    return {
        {"Click, drag", "Select (a hold by its body) and drag markers, stops and arrows; one undo step"},
        {"Ctrl+click", "Add to the selection"},
        {"Shift+click", "Extend the beat range to the clicked row"},
        {"Middle click", "Mark a beat here"},
        {"Wheel", "Cursor by one snap step (a page without snap)"},
        {"Ctrl+wheel", "Zoom in or out a step, the cursor row kept"},
    };
}

void routeMouseMove(Workspace& workspace, int x, int y) { workspace.beatChart.onMouseMove(x, y); }

void routeMousePress(CommandContext& context, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                     Qt::MouseButtons buttons)
{
    if (button == Qt::LeftButton) {
        // Shift with a click extends the beat range to the clicked row; any other click leaves it.
        const int keys = mouseKeys(modifiers, buttons);
        // The test is exact: Left+Shift is 1 + 4 = 5, while Ctrl+Shift+Left is 13 and goes on as a
        // plain, non-additive press. `buttons` must already include the button being pressed.
        if (keys == (MouseKeys::LeftButton | MouseKeys::Shift)) {
            extendRangeToRow(context.workspace, context.workspace.beatChart.mouseY);
            return;
        }
        // A Ctrl+click clears the range too, though it adds to the selection.
        context.workspace.beatRange.clear();
        context.workspace.beatChart.onMouseDown(isAdditivePress(keys));
    } else if (button == Qt::MiddleButton) {
        runCommand(context, CommandId::MarkBeatHere);
    }
}

void routeMouseRelease(Workspace& workspace, Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        workspace.beatChart.onMouseUp();
}

bool dragEdits(int32_t grabbedKind)
{
    switch (static_cast<ObjectKind>(grabbedKind)) {
    case ObjectKind::Beat:
    case ObjectKind::ArrowStop:
    case ObjectKind::Arrow: return true;
    default: return false;
    }
}

void routeWheel(Workspace& workspace, int delta, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    // Ctrl alone zooms in fine steps, a notch away from the user closer.
    if (mouseKeys(modifiers, buttons) == MouseKeys::Control) {
        // The minus applies before the division, so 240 gives -2 and a part notch gives 0.
        workspace.zoomView.zoomFine(-delta / 120);
        return;
    }
    MusicPlayer& music = workspace.musicPlayer;
    const uint32_t divisions = music.snapDivisions();
    const WheelSteps steps =
        wheelSteps(delta, mouseKeys(modifiers, buttons), divisions, workspace.beatChart.beats.size());
    // The kind of move is fixed before the loop, but the divisions are read again for each step.
    for (int i = 0; i < steps.count; ++i)
        music.moveCursor(steps.move, static_cast<int32_t>(music.snapDivisions()));
}

void navigate(Workspace& workspace, CommandId command)
{
    MusicPlayer& music = workspace.musicPlayer;
    const uint32_t divisions = music.snapDivisions();
    music.moveCursor(navigationStep(command, divisions, workspace.beatChart.beats.size()),
                     static_cast<int32_t>(divisions));
}

void stepSnap(Workspace& workspace, CommandId command)
{
    // Changing the snap also turns the arrow layer on.
    workspace.beatChart.setLayerShown(ObjectKind::Arrow, true);
    MusicPlayer& music = workspace.musicPlayer;
    // Any command but SnapCoarser counts up. The index wraps within 0 to 8: coarser from 0 gives
    // -1, then 8; finer from 8 gives 9, then 0.
    int32_t index = music.snapIndex() + (command == CommandId::SnapCoarser ? -1 : 1);
    if (index < 0)
        index = 8;
    if (index > 8)
        index = 0;
    music.setSnap(index, true);
}
