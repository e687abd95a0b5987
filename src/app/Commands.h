#pragma once
// What each command does. The command table names one of these per row.
#include "chart/Types.h"

// Draws a frame and shows it at once, so the user sees the view before blocking work.
void drawFrameNow();

namespace Commands {
void open(CommandId);
void close(CommandId);
void save(CommandId);
void saveAs(CommandId);
void properties(CommandId);
void exit(CommandId);
void rewind(CommandId);
void playPause(CommandId);
void deleteSelected(CommandId);
void selectAll(CommandId);
void selectNone(CommandId);
void invertSelection(CommandId);
void insertArrow(CommandId);
void insertStop(CommandId);
void toggleWaveform(CommandId);
void toggleBeats(CommandId);
void toggleStops(CommandId);
void toggleArrows(CommandId);
void chooseDifficulty(CommandId);
void toggleFramerate(CommandId);
void chooseTimeFormat(CommandId);
void zoom(CommandId);
void markBeatHere(CommandId);
void markNextBeat(CommandId);
void autofillBeats(CommandId);
void chooseSnap(CommandId);
void toggleMusic(CommandId);
void options(CommandId);
void about(CommandId);
void goTo(CommandId);
void moveCursor(CommandId);
void stepSnap(CommandId);
}  // namespace Commands
