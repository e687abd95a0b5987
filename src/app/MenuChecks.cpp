// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MenuChecks.h"

#include <array>

#include "app/CommandTable.h"
#include "document/Workspace.h"
#include "render/FramePainter.h"

namespace {

// The Snap menu's items by snap index.
constexpr std::array<CommandId, 9> SnapItems = {
    CommandId::NoSnap,  CommandId::Snap4th,  CommandId::Snap8th,  CommandId::Snap12th, CommandId::Snap16th,
    CommandId::Snap24th, CommandId::Snap32nd, CommandId::Snap48th, CommandId::Snap64th,
};

}  // namespace

namespace MenuChecks {

bool waveformShown(const CommandContext& context) { return context.workspace.zoomView.showWaveform; }
bool beatsShown(const CommandContext& context) { return context.workspace.beatChart.layerShown(ObjectKind::Beat); }
bool stopsShown(const CommandContext& context)
{
    return context.workspace.beatChart.layerShown(ObjectKind::ArrowStop);
}
bool arrowsShown(const CommandContext& context) { return context.workspace.beatChart.layerShown(ObjectKind::Arrow); }
bool framerateShown(const CommandContext& context) { return context.painter.renderer().isShown(); }
// The item is ticked while the music can be heard, so the mark is the reverse of the mute state.
bool musicAudible(const CommandContext& context) { return !context.workspace.musicPlayer.isMuted(); }

// Slots count from SingleEasy as 0, while the other charts start at 4: OtherChart1 asks for slot
// 4.
bool difficultyIs(const CommandContext& context, int slot) { return context.workspace.beatChart.difficulty() == slot; }

bool timeFormatIs(const CommandContext& context, CommandId item)
{
    const TimeFormat format = context.workspace.musicPlayer.timeFormat;
    switch (item) {
    case CommandId::TimeSamples: return format == TimeFormat::Samples;
    case CommandId::TimeBeats: return format == TimeFormat::Beats;
    // Any item besides the two above is taken to stand for the normal format.
    default: return format == TimeFormat::Normal;
    }
}

bool snapIs(const CommandContext& context, CommandId item)
{
    const int32_t index = snapIndexOfDivisions(context.workspace.musicPlayer.snapDivisions());
    // A negative index means the current divisions match no menu item, so none is ticked; the test
    // must come before the array is read. Index 2, for example, ticks Snap8th.
    return index >= 0 && SnapItems[static_cast<size_t>(index)] == item;
}

}  // namespace MenuChecks

// With false already noted as sent, a first refresh while the stops are hidden finds no difference
// and sends nothing. Other items have no entry yet, so their first mark goes out whether on or
// off.
MenuCheckSync::MenuCheckSync() { sent_[CommandId::ShowArrowStops] = false; }

void MenuCheckSync::refresh(const CommandContext& context)
{
    WindowServices& ui = context.workspace.windowServices;
    for (const CommandRow& row : commandTable()) {
        // Rows without a predicate never carry a mark.
        if (!row.checked)
            continue;
        const bool checked = row.checked(context);
        const auto sent = sent_.find(row.id);
        if (sent != sent_.end() && sent->second == checked)
            continue;
        // Only marks sent from here are remembered. When Qt flips an item on a click, this map
        // does not notice; the handler in buildMenus puts the mark back.
        sent_[row.id] = checked;
        ui.setMenuCheck(commandNumber(row.id), checked);
    }
}
