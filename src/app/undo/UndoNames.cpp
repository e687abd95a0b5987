// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/undo/UndoNames.h"

#include "chart/ChartObject.h"

// Turns a command or a mouse drag into the fixed text shown for its undo step. The three functions
// are plain switches that keep no state and do not call one another. The two that take a command
// cover separate sets, so a command gets a text from at most one of them and an empty QString from
// the other. Commands of one family share a text, so the step does not tell which column or
// difficulty was meant.
QString undoTextOf(CommandId command)
{
    switch (command) {
    case CommandId::Delete: return QStringLiteral("Delete");
    case CommandId::LeftArrow:
    case CommandId::DownArrow:
    case CommandId::UpArrow:
    case CommandId::RightArrow: return QStringLiteral("Insert Arrow");
    case CommandId::LeftReleased:
    case CommandId::DownReleased:
    case CommandId::UpReleased:
    case CommandId::RightReleased: return QStringLiteral("Insert Hold");
    case CommandId::LeftMine:
    case CommandId::DownMine:
    case CommandId::UpMine:
    case CommandId::RightMine: return QStringLiteral("Insert Mine");
    case CommandId::LeftRoll:
    case CommandId::DownRoll:
    case CommandId::UpRoll:
    case CommandId::RightRoll: return QStringLiteral("Hold/Roll");
    case CommandId::ArrowStop: return QStringLiteral("Insert Arrow Stop");
    case CommandId::MarkBeatHere: return QStringLiteral("Mark Beat");
    case CommandId::MarkNextBeat: return QStringLiteral("Mark Next Beat");
    case CommandId::AutofillBeats: return QStringLiteral("Autofill Beats");
    case CommandId::Properties: return QStringLiteral("Song Properties");
    case CommandId::Cut: return QStringLiteral("Cut");
    case CommandId::Paste: return QStringLiteral("Paste");
    case CommandId::MoveEarlier: return QStringLiteral("Move Arrows Earlier");
    case CommandId::MoveLater: return QStringLiteral("Move Arrows Later");
    case CommandId::Mirror: return QStringLiteral("Mirror");
    case CommandId::Flip: return QStringLiteral("Flip");
    case CommandId::MirrorAndFlip: return QStringLiteral("Mirror Both");
    case CommandId::ShuffleColumns: return QStringLiteral("Shuffle Columns");
    case CommandId::QuantizeToSnap: return QStringLiteral("Quantize to Snap");
    case CommandId::DetectTempo: return QStringLiteral("Detect Tempo");
    case CommandId::SetTempo: return QStringLiteral("Set Tempo");
    case CommandId::SetOffset: return QStringLiteral("Set Offset");
    case CommandId::SetStopLength: return QStringLiteral("Set Stop Length");
    // Direction and distance are both dropped here, while the arrow moves above keep earlier and
    // later apart.
    case CommandId::NudgeEarlier1ms:
    case CommandId::NudgeLater1ms:
    case CommandId::NudgeEarlier10ms:
    case CommandId::NudgeLater10ms: return QStringLiteral("Nudge Markers");
    // An empty text stands for a command that does not change the song, so a new editing command
    // needs its own case. Because of this default, the compiler's check for unhandled enumerators
    // will normally stay silent about a missing one.
    default: return {};
    }
}

QString chartListUndoTextOf(CommandId command)
{
    switch (command) {
    case CommandId::NewChart: return QStringLiteral("New Chart");
    case CommandId::ChartProperties: return QStringLiteral("Chart Properties");
    case CommandId::DeleteChart: return QStringLiteral("Delete Chart");
    case CommandId::CopyToEasy:
    case CommandId::CopyToMedium:
    case CommandId::CopyToHard:
    case CommandId::CopyToChallenge: return QStringLiteral("Copy Chart");
    default: return {};
    }
}

QString dragUndoText(int grabbedKind)
{
    // A number that matches none of the three kinds still gets the plain "Drag", so unlike the two
    // functions above this one never returns an empty text.
    switch (static_cast<ObjectKind>(grabbedKind)) {
    case ObjectKind::Beat: return QStringLiteral("Move Beat Markers");
    case ObjectKind::ArrowStop: return QStringLiteral("Move Arrow Stop");
    case ObjectKind::Arrow: return QStringLiteral("Drag Arrows");
    default: return QStringLiteral("Drag");
    }
}
