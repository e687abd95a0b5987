#include "app/InputRouting.h"

#include "app/CommandTable.h"
#include "chart/BeatChart.h"
#include "render/ArrowLayer.h"
#include "timeline/MusicPlayer.h"

int mouseKeys(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    int keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MouseKeys::LeftButton;
    if (buttons & Qt::RightButton)
        keys |= MouseKeys::RightButton;
    if (buttons & Qt::MiddleButton)
        keys |= MouseKeys::MiddleButton;
    if (modifiers & Qt::ShiftModifier)
        keys |= MouseKeys::Shift;
    if (modifiers & Qt::ControlModifier)
        keys |= MouseKeys::Control;
    return keys;
}

WheelSteps wheelSteps(int delta, int keys, uint32_t divisions, size_t markers)
{
    const bool away = delta > 0;
    const int count = (away ? delta : -delta) / 120;
    CursorMove move;
    if (divisions == 0) {
        const bool fine = keys == MouseKeys::Control;
        move = away ? (fine ? CursorMove::PixelUp : CursorMove::PageUp)
                    : (fine ? CursorMove::PixelDown : CursorMove::PageDown);
    } else {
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
    case 10: return snapped ? CursorMove::SnapUp : CursorMove::PixelUp;
    case 11: return snapped ? CursorMove::SnapDown : CursorMove::PixelDown;
    case 12: return snapped ? CursorMove::FourBeatsUp : CursorMove::PageUp;
    case 13: return snapped ? CursorMove::FourBeatsDown : CursorMove::PageDown;
    case 14: return CursorMove::Home;
    case 15: return CursorMove::End;
    default: return CursorMove::BackToPlayStart;
    }
}

void routeMouseMove(int x, int y) { BeatChart::instance()->onMouseMove(x, y); }

void routeMousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    if (button == Qt::LeftButton) {
        BeatChart::instance()->onMouseDown(isAdditivePress(mouseKeys(modifiers, buttons)));
    } else if (button == Qt::MiddleButton) {
        runCommand(Command::MarkBeatHere);
    }
}

void routeMouseRelease(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        BeatChart::instance()->onMouseUp();
}

void routeWheel(int delta, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    MusicPlayer* music = MusicPlayer::instance();
    const uint32_t divisions = music->snapDivisions();
    const WheelSteps steps =
        wheelSteps(delta, mouseKeys(modifiers, buttons), divisions, BeatChart::instance()->beats.size());
    for (int i = 0; i < steps.count; ++i)
        MusicPlayer::instance()->moveCursor(steps.move, static_cast<int32_t>(music->snapDivisions()));
}

void navigate(CommandId command)
{
    MusicPlayer* music = MusicPlayer::instance();
    const uint32_t divisions = music->snapDivisions();
    music->moveCursor(navigationStep(command, divisions, BeatChart::instance()->beats.size()),
                      static_cast<int32_t>(divisions));
}

void stepSnap(CommandId command)
{
    ArrowLayer::instance()->setShown(true);
    MusicPlayer* music = MusicPlayer::instance();
    int32_t index = music->snapIndex() + (command == 26 ? -1 : 1);
    if (index < 0)
        index = 8;
    if (index > 8)
        index = 0;
    music->setSnap(index, true);
}
