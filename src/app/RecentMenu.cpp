// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RecentMenu.h"

#include <QAction>

#include "app/CommandTable.h"
#include "app/MainWindow.h"
#include "document/RecentFiles.h"

// Fills the fixed run of Open Recent items from the recent-file list: each command number from
// RecentFile1 to RecentFile10 becomes a list index, the item at that index gets its text, and
// items past the end of the list are hidden.
QString recentItemText(size_t index, const std::string& path)
{
    // 1 to 9 get their digit as the mnemonic, the tenth its 0.
    const QString number = index + 1 < 10 ? QStringLiteral("&%1").arg(index + 1) : QStringLiteral("1&0");
    QString name = QString::fromStdString(path);
    // Qt takes a single "&" as the mnemonic mark, so "a&b" must become "a&&b" to show as typed.
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return number + QLatin1Char(' ') + name;
}

void showRecentFiles(MainWindow& window, const RecentFiles& files)
{
    const int first = commandNumber(CommandId::RecentFile1);
    for (int number = first; number <= commandNumber(CommandId::RecentFile10); ++number) {
        QAction* action = window.action(static_cast<CommandId>(number));
        if (!action)
            continue;
        const size_t index = static_cast<size_t>(number - first);
        const bool used = index < files.paths().size();
        action->setVisible(used);
        if (used)
            action->setText(recentItemText(index, files.paths()[index]));
    }
}
