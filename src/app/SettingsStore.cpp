// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SettingsStore.h"

#include <QSettings>
#include <QVariant>

namespace {

// Keeps the view choices, the recent files and the window geometry in one INI file. Each load or
// save opens its own QSettings on path_, and what a save sets is written out at the latest when
// that object is destroyed at the end of the call. With an empty path_ a load returns empty or
// default values and a save does nothing.
const QString RecentFilesKey = QStringLiteral("RecentFiles/files");
const QString WindowGeometryKey = QStringLiteral("Window/geometry");

}  // namespace

// A default QSettings takes its names from QCoreApplication, so organisation and application must
// be set before this is called.
QString SettingsStore::userSettingsPath() { return QSettings().fileName(); }

ViewChoices SettingsStore::loadView() const
{
    if (path_.isEmpty())
        return {};
    QSettings settings(path_, QSettings::IniFormat);
    return loadViewChoices(settings);
}

void SettingsStore::saveView(const ViewChoices& choices) const
{
    if (path_.isEmpty())
        return;
    QSettings settings(path_, QSettings::IniFormat);
    saveViewChoices(settings, choices);
}

std::vector<std::string> SettingsStore::loadRecentFiles() const
{
    std::vector<std::string> paths;
    if (path_.isEmpty())
        return paths;
    QSettings settings(path_, QSettings::IniFormat);
    // Stored as bytes: a file name need not be valid UTF-8.
    for (const QVariant& entry : settings.value(RecentFilesKey).toList()) {
        const QByteArray bytes = entry.toByteArray();
        // An empty entry names no file, and a path cannot hold a zero byte, so both are dropped
        // while the rest of the list is kept.
        if (!bytes.isEmpty() && !bytes.contains('\0'))
            paths.push_back(bytes.toStdString());
    }
    return paths;
}

void SettingsStore::saveRecentFiles(const std::vector<std::string>& newestFirst) const
{
    if (path_.isEmpty())
        return;
    QSettings settings(path_, QSettings::IniFormat);
    // The entries keep the order they were given in, so loadRecentFiles returns the newest first
    // too.
    QVariantList entries;
    for (const std::string& path : newestFirst)
        entries.push_back(QByteArray::fromStdString(path));
    settings.setValue(RecentFilesKey, entries);
}

QByteArray SettingsStore::loadWindowGeometry() const
{
    if (path_.isEmpty())
        return {};
    QSettings settings(path_, QSettings::IniFormat);
    return settings.value(WindowGeometryKey).toByteArray();
}

void SettingsStore::saveWindowGeometry(const QByteArray& geometry) const
{
    if (path_.isEmpty())
        return;
    QSettings settings(path_, QSettings::IniFormat);
    settings.setValue(WindowGeometryKey, geometry);
}
