// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File > Open Recent: its items show the recent-file list, the newest first; unused ones hide.
#include <QString>
#include <string>

class MainWindow;
class RecentFiles;

void showRecentFiles(MainWindow& window, const RecentFiles& files);
// The item's text: its number as the mnemonic, then the path ("&" shown as itself).
QString recentItemText(size_t index, const std::string& path);
