// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ChartMenu.h"

#include <QAction>
#include <algorithm>
#include <vector>

#include "app/CommandId.h"
#include "app/MainWindow.h"
#include "songfile/SmFile.h"

namespace {

// Names and shows the menu items for a song's other charts. showChartChoices walks the kept chart
// slots and then the kept statements, builds one text per chart and passes each to showItem, where
// a null text means hide. Both text builders end in menuText, which doubles "&" because Qt would
// otherwise take it as a mnemonic mark.
QString menuText(const std::string& text)
{
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return shown;
}

// Changes the item only where it differs: this runs after every command and idle frame.
void showItem(MainWindow& window, CommandId command, const QString* text, bool enabled)
{
    QAction* action = window.action(command);
    if (!action)
        return;
    if (action->isVisible() != (text != nullptr))
        action->setVisible(text != nullptr);
    if (text && action->text() != *text)
        action->setText(*text);
    if (action->isEnabled() != enabled)
        action->setEnabled(enabled);
}

}  // namespace

QString chartItemText(const KeptSlot& chart)
{
    std::string text = "Single - " + chart.difficultyText;
    // The colon comes only with a description: an empty one gives "Single - Beginner (1)".
    if (!chart.description.empty())
        text += ": " + chart.description;
    return menuText(text + " (" + chart.meterText + ")");
}

QString otherStyleItemText(const NotesSection& section)
{
    return menuText(section.styleText + " - " + section.difficultyText + " (" + section.meterText +
                    "), not editable here");
}

void showChartChoices(MainWindow& window, const SmFile& songFile)
{
    const SongKeep& keep = songFile.kept();
    // The items name the first charts after the four; Choose Chart lists them all.
    const int items = commandNumber(CommandId::OtherChart12) - commandNumber(CommandId::OtherChart1) + 1;
    // Slot 4 maps to OtherChart1 and slot 15 to OtherChart12, since items is 41642 - 41631 + 1 =
    // 12; later slots have no item.
    for (int slot = 4; slot < std::min(DifficultySlotCount, 4 + items); ++slot) {
        const KeptSlot& chart = keep.charts[static_cast<size_t>(slot)];
        const QString text = chartItemText(chart);
        showItem(window, static_cast<CommandId>(commandNumber(CommandId::OtherChart1) + slot - 4),
                 chart.inFile && !chart.deleted ? &text : nullptr, true);
    }
    std::vector<QString> others;
    SmText text;
    for (const KeptStatement& statement : keep.statements) {
        if (!statement.notes)
            continue;
        const NotesSection section = keep.sectionOf(statement, text);
        if (section.style != "dance-single")
            others.push_back(otherStyleItemText(section));
    }
    const int count = commandNumber(CommandId::OtherStyle8) - commandNumber(CommandId::OtherStyle1) + 1;
    // Pointers into others are taken only now that it has stopped growing. With three charts,
    // items 4 to 8 get null and hide; a ninth chart gets no item.
    for (int i = 0; i < count; ++i)
        showItem(window, static_cast<CommandId>(commandNumber(CommandId::OtherStyle1) + i),
                 static_cast<size_t>(i) < others.size() ? &others[static_cast<size_t>(i)] : nullptr, false);
}
