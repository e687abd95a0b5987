// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Commands.h"

#include "app/Dialogs.h"
#include "app/InputRouting.h"
#include "app/MainWindow.h"
#include "app/Shell.h"
#include "document/FileFlows.h"
#include "document/Workspace.h"
#include "render/FramePainter.h"

// Carries out the menu and key commands by passing each on to the chart, the player, the zoom
// view, the file flows or a dialog. The handlers keep no state: they read the current value from
// the object that owns it and get the rest from the command number. Where variants share a
// handler, it either subtracts the first number of the group or switches on the number, depending
// on how the numbers lie. drawFrameNow runs one frame tick and then paints at once, for a handler
// that cannot wait for the next frame.
void drawFrameNow(FramePainter& painter, WindowServices& ui)
{
    painter.frameTick();
    ui.paintNow();
}

namespace Commands {

namespace {

BeatChart& chartOf(CommandContext& context) { return context.workspace.beatChart; }
MusicPlayer& musicOf(CommandContext& context) { return context.workspace.musicPlayer; }

}  // namespace

void open(CommandContext& context, CommandId) { context.files.open(); }
void close(CommandContext& context, CommandId) { context.files.close(); }
void save(CommandContext& context, CommandId) { context.files.save(); }
void saveAs(CommandContext& context, CommandId) { context.files.saveAs(); }
void properties(CommandContext& context, CommandId) { showDialog(context, DialogId::FileProperties); }
void exit(CommandContext& context, CommandId) { context.shell.exitProgram(); }

void rewind(CommandContext& context, CommandId) { musicOf(context).seek(0); }

void playPause(CommandContext& context, CommandId)
{
    MusicPlayer& music = musicOf(context);
    if (music.isPlaying())
        music.pause();
    else
        music.play();
}

void deleteSelected(CommandContext& context, CommandId) { chartOf(context).deleteSelected(); }
// The two flags work as a pair across three handlers: true, false selects all, false, false
// selects none, and false, true inverts.
void selectAll(CommandContext& context, CommandId) { chartOf(context).setSelection(true, false); }
void selectNone(CommandContext& context, CommandId)
{
    // While music loads in the background, Esc stops that load first.
    if (context.files.cancelLoad())
        return;
    // Reached only when there was no load to cancel, so an Esc that stops a load leaves the
    // selection and the beat range as they were.
    chartOf(context).setSelection(false, false);
    context.workspace.beatRange.clear();
}
void invertSelection(CommandContext& context, CommandId) { chartOf(context).setSelection(false, true); }

void insertArrow(CommandContext& context, CommandId command)
{
    int32_t column = 0;
    // The arrow numbers go up in twos (40263, 40265, 40267, 40269), so subtracting would give 0,
    // 2, 4, 6 instead of columns. LeftArrow takes the default and stays at column 0.
    switch (command) {
    case CommandId::DownArrow: column = 1; break;
    case CommandId::UpArrow: column = 2; break;
    case CommandId::RightArrow: column = 3; break;
    default: break;
    }
    BeatChart& chart = chartOf(context);
    if (chart.canInsertArrow())
        chart.insert(InsertArrowHere, column);
}

// The column of a note command: the commands of each kind come in column order.
int32_t columnOf(CommandId command, CommandId left) { return commandNumber(command) - commandNumber(left); }

void insertMine(CommandContext& context, CommandId command)
{
    BeatChart& chart = chartOf(context);
    if (chart.canInsertArrow())
        chart.placeNote(columnOf(command, CommandId::LeftMine), NoteKind::Mine);
}

void toggleRoll(CommandContext& context, CommandId command)
{
    chartOf(context).toggleRoll(columnOf(command, CommandId::LeftRoll));
}

// Runs when a digit is let go, after insertArrow has placed the note on the press; the column
// tells the chart which note to stretch.
void releaseColumn(CommandContext& context, CommandId command)
{
    chartOf(context).stretchLastNote(columnOf(command, CommandId::LeftReleased));
}

void insertStop(CommandContext& context, CommandId)
{
    BeatChart& chart = chartOf(context);
    if (chart.canInsertStop())
        chart.insert(InsertStopHere);
}

// Each toggle reads the object's own flag: the menu marks are never read back.
void toggleWaveform(CommandContext& context, CommandId)
{
    ZoomView& zoom = context.workspace.zoomView;
    zoom.setShowWaveform(!zoom.showWaveform);
}

void toggleBeats(CommandContext& context, CommandId)
{
    BeatChart& chart = chartOf(context);
    chart.setLayerShown(ObjectKind::Beat, !chart.layerShown(ObjectKind::Beat));
}

void toggleStops(CommandContext& context, CommandId)
{
    BeatChart& chart = chartOf(context);
    chart.setLayerShown(ObjectKind::ArrowStop, !chart.layerShown(ObjectKind::ArrowStop));
}

void toggleArrows(CommandContext& context, CommandId)
{
    BeatChart& chart = chartOf(context);
    chart.setLayerShown(ObjectKind::Arrow, !chart.layerShown(ObjectKind::Arrow));
}

// Slots 0 to 3 follow from the numbers: SingleHard is 40342 - 40340 = 2. The arrow layer is turned
// on first, so that a chart chosen while arrows are hidden can be seen.
void chooseDifficulty(CommandContext& context, CommandId command)
{
    BeatChart& chart = chartOf(context);
    chart.setLayerShown(ObjectKind::Arrow, true);
    chart.setDifficulty(static_cast<int32_t>(command) - static_cast<int32_t>(CommandId::SingleEasy));
}

// Must match the numbering in showChartChoices, which names these items: OtherChart3 gives 4 +
// 41633 - 41631 = slot 6.
void chooseOtherChart(CommandContext& context, CommandId command)
{
    BeatChart& chart = chartOf(context);
    chart.setLayerShown(ObjectKind::Arrow, true);
    chart.setDifficulty(4 + commandNumber(command) - commandNumber(CommandId::OtherChart1));
}

void chartProperties(CommandContext& context, CommandId) { showDialog(context, DialogId::ChartProperties); }
void deleteChart(CommandContext& context, CommandId) { showDialog(context, DialogId::DeleteChart); }

void newChart(CommandContext& context, CommandId)
{
    showBuiltDialog(context, makeNewChartDialog(context.workspace, context.shell.mainWindow()), DialogId::NewChart);
}

void chooseChart(CommandContext& context, CommandId)
{
    showBuiltDialog(context, makeChooseChartDialog(context.workspace, context.shell.mainWindow()), DialogId::ChooseChart);
}

void keyboardShortcuts(CommandContext& context, CommandId)
{
    showBuiltDialog(context, makeKeyboardShortcutsDialog(context.shell.mainWindow()), DialogId::KeyboardShortcuts);
}

// Copies from the current slot to one of the first four, so the CopyTo numbers must be consecutive
// and in slot order.
void copyChart(CommandContext& context, CommandId command)
{
    BeatChart& chart = chartOf(context);
    chart.copyChart(chart.currentSlot(), commandNumber(command) - commandNumber(CommandId::CopyToEasy));
}

void toggleFramerate(CommandContext& context, CommandId)
{
    Renderer& renderer = context.painter.renderer();
    renderer.setShowFramerate(!renderer.isShown());
}

void chooseTimeFormat(CommandContext& context, CommandId command)
{
    // Any number other than TimeSamples and TimeBeats ends up as Normal.
    const TimeFormat format = command == CommandId::TimeSamples ? TimeFormat::Samples
                              : command == CommandId::TimeBeats ? TimeFormat::Beats
                                                                : TimeFormat::Normal;
    musicOf(context).setTimeFormat(format);
}

void zoom(CommandContext& context, CommandId command)
{
    ZoomView& view = context.workspace.zoomView;
    switch (command) {
    case CommandId::ZoomIn: view.zoom(ZoomStep::In); break;
    case CommandId::ZoomOut: view.zoom(ZoomStep::Out); break;
    case CommandId::InFull: view.zoom(ZoomStep::InFull); break;
    case CommandId::OutFull: view.zoom(ZoomStep::OutFull); break;
    default: break;
    }
}

void zoomFine(CommandContext& context, CommandId command)
{
    // -1 steps in and 1 steps out; any command but ZoomInStep counts as out.
    context.workspace.zoomView.zoomFine(command == CommandId::ZoomInStep ? -1 : 1);
}

void markBeatHere(CommandContext& context, CommandId) { chartOf(context).insert(MarkBeatHere); }
void markNextBeat(CommandContext& context, CommandId) { chartOf(context).insert(MarkNextBeat); }

void autofillBeats(CommandContext& context, CommandId)
{
    // The order matters: beats are made visible and the frame is painted before the dialog opens,
    // so that they are already on screen behind it.
    chartOf(context).setLayerShown(ObjectKind::Beat, true);
    drawFrameNow(context.painter, context.workspace.windowServices);
    showDialog(context, DialogId::Autofill);
}

void chooseSnap(CommandContext& context, CommandId command)
{
    // Steps per beat, a beat being a quarter note: 16th notes give 16 / 4 = 4 and 24th notes 24 /
    // 4 = 6. NoSnap keeps 0. The numbers run downwards and skip 40203, so they are listed, not
    // computed.
    int32_t divisions = 0;
    switch (command) {
    case CommandId::Snap4th: divisions = 1; break;
    case CommandId::Snap8th: divisions = 2; break;
    case CommandId::Snap12th: divisions = 3; break;
    case CommandId::Snap16th: divisions = 4; break;
    case CommandId::Snap24th: divisions = 6; break;
    case CommandId::Snap32nd: divisions = 8; break;
    case CommandId::Snap48th: divisions = 12; break;
    case CommandId::Snap64th: divisions = 16; break;
    default: break;
    }
    musicOf(context).setSnap(divisions, false);
}

void toggleMusic(CommandContext& context, CommandId)
{
    MusicPlayer& music = musicOf(context);
    music.setMuted(!music.isMuted());
}

void options(CommandContext& context, CommandId) { showDialog(context, DialogId::Options); }
void about(CommandContext& context, CommandId) { showDialog(context, DialogId::About); }
void goTo(CommandContext& context, CommandId) { showDialog(context, DialogId::GoTo); }
// A plain cursor move leaves the beat range behind.
void moveCursor(CommandContext& context, CommandId command)
{
    context.workspace.beatRange.clear();
    navigate(context.workspace, command);
}
// The leading :: calls the global stepSnap, which takes the workspace, not this handler of the
// same name.
void stepSnap(CommandContext& context, CommandId command) { ::stepSnap(context.workspace, command); }

}  // namespace Commands
