// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's modal dialogs, by resource number: 110 File Properties, 104 Go To, 107 Options,
// 18 Autofill Beats, 111 About, 120 Detect Tempo, 121 Sync Check. Every control's object name is its id ("1013"), and each button
// click reaches the dialog's handler with that id, as a command would.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "app/CommandId.h"

struct CommandContext;
struct Workspace;
class QHBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class ProgramDialog : public QDialog {
    Q_OBJECT
public:
    ProgramDialog(int resourceId, const QString& caption, QWidget* parent);
    int resourceId() const { return resourceId_; }
    // Esc and the close box count as Cancel.
    void reject() override;

    // Controls by id; the text is UTF-8.
    std::string text(int id) const;
    void setText(int id, const std::string& text);
    bool isChecked(int id) const;
    void setChecked(int id, bool checked);
    void setControlEnabled(int id, bool enabled);

protected:
    // A button was clicked (1 OK, 2 Cancel, or a radio button or check box).
    virtual void onCommand(int controlId) = 0;

    QLineEdit* edit(int id);
    QLabel* label(int id, const QString& text);
    QRadioButton* radio(int id, const QString& text);
    QCheckBox* check(int id, const QString& text);
    QPushButton* button(int id, const QString& text, bool isDefault = false);
    // Two buttons centred in a row of their own (OK and Cancel, say).
    static QHBoxLayout* okCancelRow(QPushButton* ok, QPushButton* cancel);
    QWidget* control(int id) const;

private:
    int resourceId_;
};

// Opens the dialog modally over the main window and returns its result. With scripted answers
// installed the script's dialog hook gets the built dialog instead (Cancel without a hook).
int showDialog(CommandContext& context, DialogId dialog);
// The same for a dialog built by the caller (one that needs more than the workspace).
int showBuiltDialog(CommandContext& context, std::unique_ptr<ProgramDialog> dialog, DialogId id);
// Builds a dialog over the workspace, run through its initialisation.
std::unique_ptr<ProgramDialog> makeDialog(DialogId dialog, Workspace& workspace, QWidget* parent);

std::unique_ptr<ProgramDialog> makeFilePropertiesDialog(Workspace& workspace, QWidget* parent);
std::unique_ptr<ProgramDialog> makeGoToDialog(Workspace& workspace, QWidget* parent);
std::unique_ptr<ProgramDialog> makeOptionsDialog(Workspace& workspace, QWidget* parent);
std::unique_ptr<ProgramDialog> makeAutofillDialog(Workspace& workspace, QWidget* parent);
std::unique_ptr<ProgramDialog> makeAboutDialog(QWidget* parent);
std::unique_ptr<ProgramDialog> makeDetectTempoDialog(Workspace& workspace, QWidget* parent);
std::unique_ptr<ProgramDialog> makeSetTempoDialog(Workspace& workspace, QWidget* parent);
std::unique_ptr<ProgramDialog> makeOffsetDialog(Workspace& workspace, QWidget* parent);
std::unique_ptr<ProgramDialog> makeStopLengthDialog(Workspace& workspace, QWidget* parent);
// The sync check moves the cursor while it is open; `redraw` shows the view at once.
std::unique_ptr<ProgramDialog> makeSyncCheckDialog(Workspace& workspace, std::function<void()> redraw, QWidget* parent);
std::unique_ptr<ProgramDialog> makeChartPropertiesDialog(Workspace& workspace, QWidget* parent);
std::unique_ptr<ProgramDialog> makeDeleteChartDialog(Workspace& workspace, QWidget* parent);
std::unique_ptr<ProgramDialog> makeNewChartDialog(Workspace& workspace, QWidget* parent);
std::unique_ptr<ProgramDialog> makeChooseChartDialog(Workspace& workspace, QWidget* parent);
std::unique_ptr<ProgramDialog> makeKeyboardShortcutsDialog(QWidget* parent);
