// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RecentMenu.h"

#include <QAction>

#include "app/CommandTable.h"
#include "app/MainWindow.h"
#include "app/core/RecentFiles.h"

QString recentItemText(size_t index, const std::string& path)
{
    // 1 to 9 get their digit as the mnemonic, the tenth its 0.
    const QString number = index + 1 < 10 ? QStringLiteral("&%1").arg(index + 1) : QStringLiteral("1&0");
    QString name = QString::fromStdString(path);
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return number + QLatin1Char(' ') + name;
}

void showRecentFiles(MainWindow& window, const RecentFiles& files)
{
    for (CommandId id = Command::OpenRecentFirst; id <= Command::OpenRecentLast; ++id) {
        QAction* action = window.action(id);
        if (!action)
            continue;
        const size_t index = static_cast<size_t>(id - Command::OpenRecentFirst);
        const bool used = index < files.paths().size();
        action->setVisible(used);
        if (used)
            action->setText(recentItemText(index, files.paths()[index]));
    }
}
