// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// View > Arrows names the song's other charts: the dance-single ones past the four difficulties,
// which can be chosen and edited, and those of other step types, shown greyed (kept on save, not
// editable here). Items with no chart hide.
#include <QString>
#include <string>

class MainWindow;
class SmFile;
struct KeptSlot;
struct NotesSection;

void showChartChoices(MainWindow& window, const SmFile& songFile);
// "Single - Edit: Edit A (12)"; "&" shown as itself.
QString chartItemText(const KeptSlot& chart);
// "dance-double - Hard (9), not editable here".
QString otherStyleItemText(const NotesSection& section);
