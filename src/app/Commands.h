// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What each command does. The command table names one of these per row.
#include "app/CommandContext.h"
#include "app/CommandId.h"

class WindowServices;

// Draws a frame and shows it at once, so the user sees the view before blocking work.
void drawFrameNow(FramePainter& painter, WindowServices& ui);

namespace Commands {
void open(CommandContext&, CommandId);
void close(CommandContext&, CommandId);
void save(CommandContext&, CommandId);
void saveAs(CommandContext&, CommandId);
void properties(CommandContext&, CommandId);
void exit(CommandContext&, CommandId);
void rewind(CommandContext&, CommandId);
void playPause(CommandContext&, CommandId);
void deleteSelected(CommandContext&, CommandId);
void selectAll(CommandContext&, CommandId);
void selectNone(CommandContext&, CommandId);
void invertSelection(CommandContext&, CommandId);
void insertArrow(CommandContext&, CommandId);
void insertStop(CommandContext&, CommandId);
void insertMine(CommandContext&, CommandId);
void toggleRoll(CommandContext&, CommandId);
void releaseColumn(CommandContext&, CommandId);
void toggleWaveform(CommandContext&, CommandId);
void toggleBeats(CommandContext&, CommandId);
void toggleStops(CommandContext&, CommandId);
void toggleArrows(CommandContext&, CommandId);
void chooseDifficulty(CommandContext&, CommandId);
void chooseOtherChart(CommandContext&, CommandId);
void chartProperties(CommandContext&, CommandId);
void deleteChart(CommandContext&, CommandId);
void copyChart(CommandContext&, CommandId);
void toggleFramerate(CommandContext&, CommandId);
void chooseTimeFormat(CommandContext&, CommandId);
void zoom(CommandContext&, CommandId);
void zoomFine(CommandContext&, CommandId);
void markBeatHere(CommandContext&, CommandId);
void markNextBeat(CommandContext&, CommandId);
void autofillBeats(CommandContext&, CommandId);
void chooseSnap(CommandContext&, CommandId);
void toggleMusic(CommandContext&, CommandId);
void options(CommandContext&, CommandId);
void about(CommandContext&, CommandId);
void newChart(CommandContext&, CommandId);
void chooseChart(CommandContext&, CommandId);
void keyboardShortcuts(CommandContext&, CommandId);
void goTo(CommandContext&, CommandId);
void moveCursor(CommandContext&, CommandId);
void stepSnap(CommandContext&, CommandId);
// Tempo detection, nudging the markers and the sync check (SyncCommands.cpp).
void detectTempo(CommandContext&, CommandId);
void nudgeTiming(CommandContext&, CommandId);
void syncCheck(CommandContext&, CommandId);
void setTempo(CommandContext&, CommandId);
// Typed offset and stop length (TypedTimingCommands.cpp).
void setOffset(CommandContext&, CommandId);
void setStopLength(CommandContext&, CommandId);
}  // namespace Commands
