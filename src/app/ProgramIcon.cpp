// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramIcon.h"

#include <QDir>

QIcon programIcon()
{
    // The generator draws the icon at each of the icon theme's sizes, so none is rescaled.
    QIcon icon;
    const QDir folder(QStringLiteral(":/icons"));
    for (const QString& name : folder.entryList({QStringLiteral("icon-*.png")}, QDir::Files))
        icon.addFile(folder.filePath(name));
    if (icon.isNull())
        icon.addFile(QStringLiteral(":/icons/varnock.png"));
    return icon;
}
