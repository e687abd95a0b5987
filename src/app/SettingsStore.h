// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file: the view choices and the recent files, kept between runs. A file that is
// missing, damaged or unreadable gives the start values; one that cannot be written is left be.
#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

#include "app/ViewChoices.h"

class SettingsStore {
public:
    // An empty path keeps nothing: nothing is read and nothing written.
    explicit SettingsStore(QString path) : path_(std::move(path)) {}

    // The user's settings file in the XDG config folder ($XDG_CONFIG_HOME, else ~/.config), named
    // by the application's organisation and name.
    static QString userSettingsPath();

    const QString& path() const { return path_; }
    ViewChoices loadView() const;
    void saveView(const ViewChoices& choices) const;
    std::vector<std::string> loadRecentFiles() const;
    void saveRecentFiles(const std::vector<std::string>& newestFirst) const;
    // The main window's size, position and maximised state as QWidget::saveGeometry gives them;
    // empty when none was kept.
    QByteArray loadWindowGeometry() const;
    void saveWindowGeometry(const QByteArray& geometry) const;

private:
    QString path_;
};
