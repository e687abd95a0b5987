// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Choosing a beat range from the cursor: Shift with Up, Down, Page Up and Page Down moves the
// cursor by snap steps and extends the range from where it started; Shift with a click extends it
// to the clicked row. The arrows of the current difficulty inside the range are the selection.
// Select All takes the shown arrows of the current difficulty; Select All Timing the markers and
// stops.
#include "app/CommandId.h"

struct Workspace;

// Shift with a cursor key (the extending command).
void extendRange(Workspace& workspace, CommandId command);
// Shift with a click at view row `y`.
void extendRangeToRow(Workspace& workspace, int y);
// The arrows of the current difficulty inside the range become the selection, nothing else.
void selectRange(Workspace& workspace);
void selectAllArrows(Workspace& workspace);
void selectAllTiming(Workspace& workspace);
