// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How raw input reaches the editor: mouse moves, left presses and releases go to the chart's mouse
// editing, the middle button marks a beat, the wheel and the navigation keys move the cursor,
// Left and Right step through the snap settings. Nothing is kept between messages.
#include <Qt>
#include <cstddef>
#include <cstdint>

#include "app/CommandId.h"
#include "app/InputHelp.h"
#include "document/MusicPlayer.h"

struct CommandContext;
struct Workspace;

// The button and modifier flags that come with a mouse message.
namespace MouseKeys {
inline constexpr int LeftButton = 1;
inline constexpr int RightButton = 2;
inline constexpr int Shift = 4;
inline constexpr int Control = 8;
inline constexpr int MiddleButton = 16;
}  // namespace MouseKeys

int mouseKeys(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// A left press adds to the selection only with Ctrl and nothing else: no other button, no Shift.
inline bool isAdditivePress(int keys) { return keys == (MouseKeys::LeftButton | MouseKeys::Control); }

struct WheelSteps {
    CursorMove move;
    int count;
};
// One notch is 120; what is left of a notch is dropped, not carried to the next message.
WheelSteps wheelSteps(int delta, int keys, uint32_t divisions, size_t markers);
// Up, Down, Page Up and Page Down move by grid steps only with a snap and two or more markers.
CursorMove navigationStep(CommandId command, uint32_t divisions, size_t markers);

// The mouse's gestures in the view, for the list of keys.
std::vector<InputHelp> mouseHelp();

void routeMouseMove(Workspace& workspace, int x, int y);
void routeMousePress(CommandContext& context, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                     Qt::MouseButtons buttons);
void routeMouseRelease(Workspace& workspace, Qt::MouseButton button);
// Whether a left press that grabbed this kind of item edits the chart as it is dragged (beat
// markers, stops and arrows move); the rest seek, select or move the view.
bool dragEdits(int32_t grabbedKind);
void routeWheel(Workspace& workspace, int delta, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// The cursor keys (Up, Down, PgUp, PgDown, Home, End, S) and the snap keys Left and Right.
void navigate(Workspace& workspace, CommandId command);
void stepSnap(Workspace& workspace, CommandId command);
