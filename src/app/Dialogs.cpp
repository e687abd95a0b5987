// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Dialogs.h"

#include <QHBoxLayout>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/CommandContext.h"
#include "app/MainWindow.h"
#include "app/QtWindowBackend.h"
#include "app/Shell.h"
#include "document/Workspace.h"

// Gives the program's dialogs their common ground: controls found by number, one handler for
// clicks, and one way to be shown. The factory methods name each control after its id and connect
// its click to onCommand(); the accessors later find it again by that name. showDialog() builds a
// dialog through makeDialog() and passes it to showBuiltDialog(), which either runs it modally or
// hands it to a script. The caller gets the dialog's result as a number.
ProgramDialog::ProgramDialog(int resourceId, const QString& caption, QWidget* parent)
    : QDialog(parent)
    , resourceId_(resourceId)
{
    setWindowTitle(caption);
    setModal(true);
    // Caption and system menu only: no help button, no resizing.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

// Does not close anything itself: a dialog closes on Esc only if its onCommand() calls done() for
// id 2.
void ProgramDialog::reject() { onCommand(2); }

// The search covers nested children too and gives null for an unknown id. Ids must be unique
// within a dialog, or the accessors may reach the wrong control.
QWidget* ProgramDialog::control(int id) const { return findChild<QWidget*>(QString::number(id)); }

// Tries each kind of control in turn, since qobject_cast gives null for a wrong type and for a
// null widget. An unknown id therefore reads as empty text.
std::string ProgramDialog::text(int id) const
{
    QWidget* widget = control(id);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return fromQString(line->text());
    if (auto* static_ = qobject_cast<QLabel*>(widget))
        return fromQString(static_->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return fromQString(button->text());
    return {};
}

void ProgramDialog::setText(int id, const std::string& text)
{
    QWidget* widget = control(id);
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setText(toQString(text));
        // setText() leaves the caret at the end; moving it back shows the beginning of a text
        // longer than the field.
        line->setCursorPosition(0);
    } else if (auto* static_ = qobject_cast<QLabel*>(widget)) {
        // Only fields and labels are written; for a button the call does nothing, although text()
        // can read one.
        static_->setText(toQString(text));
    }
}

bool ProgramDialog::isChecked(int id) const
{
    auto* button = qobject_cast<QAbstractButton*>(control(id));
    return button && button->isChecked();
}

// Changes the state without reaching onCommand(), because the factories connect clicked, which Qt
// does not emit for setChecked(). Handlers can call this without being called again.
void ProgramDialog::setChecked(int id, bool checked)
{
    auto* button = qobject_cast<QAbstractButton*>(control(id));
    if (!button)
        return;
    // Radio buttons in one group would uncheck each other on their own; the handlers decide.
    const bool exclusive = button->autoExclusive();
    // Qt also refuses to uncheck the checked button of an exclusive group, so the flag is off
    // during the change and restored afterwards.
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
}

void ProgramDialog::setControlEnabled(int id, bool enabled)
{
    if (QWidget* widget = control(id))
        widget->setEnabled(enabled);
}

QLineEdit* ProgramDialog::edit(int id)
{
    auto* line = new QLineEdit(this);
    line->setObjectName(QString::number(id));
    // The limit holds for setText() as well: longer text is cut to 255 characters.
    line->setMaxLength(255);
    return line;
}

QLabel* ProgramDialog::label(int id, const QString& text)
{
    auto* static_ = new QLabel(text, this);
    // A negative id makes a label without a name, for fixed text that no accessor needs to find.
    if (id >= 0)
        static_->setObjectName(QString::number(id));
    // Keeps Qt from reading text such as "<b>" as markup; it is shown as typed.
    static_->setTextFormat(Qt::PlainText);
    return static_;
}

QRadioButton* ProgramDialog::radio(int id, const QString& text)
{
    auto* button = new QRadioButton(text, this);
    button->setObjectName(QString::number(id));
    connect(button, &QRadioButton::clicked, this, [this, id] { onCommand(id); });
    return button;
}

QCheckBox* ProgramDialog::check(int id, const QString& text)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::number(id));
    connect(box, &QCheckBox::clicked, this, [this, id] { onCommand(id); });
    return box;
}

QPushButton* ProgramDialog::button(int id, const QString& text, bool isDefault)
{
    auto* push = new QPushButton(text, this);
    push->setObjectName(QString::number(id));
    push->setDefault(isDefault);
    // Qt makes push buttons in a dialog auto-default, so one with the focus would take Enter; here
    // only the default button keeps that.
    push->setAutoDefault(isDefault);
    connect(push, &QPushButton::clicked, this, [this, id] { onCommand(id); });
    return push;
}

QHBoxLayout* ProgramDialog::okCancelRow(QPushButton* ok, QPushButton* cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addStretch();
    return row;
}

std::unique_ptr<ProgramDialog> makeDialog(DialogId dialog, Workspace& workspace, QWidget* parent)
{
    switch (dialog) {
    case DialogId::FileProperties: return makeFilePropertiesDialog(workspace, parent);
    case DialogId::GoTo: return makeGoToDialog(workspace, parent);
    case DialogId::Options: return makeOptionsDialog(workspace, parent);
    case DialogId::Autofill: return makeAutofillDialog(workspace, parent);
    case DialogId::About: return makeAboutDialog(parent);
    case DialogId::DetectTempo: return makeDetectTempoDialog(workspace, parent);
    // The empty function means that a sync check built this way has no redraw to call. A caller
    // that needs one builds the dialog itself and uses showBuiltDialog().
    case DialogId::SyncCheck: return makeSyncCheckDialog(workspace, {}, parent);
    case DialogId::ChartProperties: return makeChartPropertiesDialog(workspace, parent);
    case DialogId::DeleteChart: return makeDeleteChartDialog(workspace, parent);
    case DialogId::SetTempo: return makeSetTempoDialog(workspace, parent);
    case DialogId::SetOffset: return makeOffsetDialog(workspace, parent);
    case DialogId::SetStopLength: return makeStopLengthDialog(workspace, parent);
    case DialogId::NewChart: return makeNewChartDialog(workspace, parent);
    case DialogId::ChooseChart: return makeChooseChartDialog(workspace, parent);
    case DialogId::KeyboardShortcuts: return makeKeyboardShortcutsDialog(parent);
    }
    // Reached only by a value without a case; showBuiltDialog() turns the null into -1.
    return nullptr;
}

int showDialog(CommandContext& context, DialogId id)
{
    return showBuiltDialog(context, makeDialog(id, context.workspace, context.shell.mainWindow()), id);
}

int showBuiltDialog(CommandContext& context, std::unique_ptr<ProgramDialog> dialog, DialogId id)
{
    if (!dialog)
        return -1;
    // With a script installed exec() is never entered, so nothing waits for a user. Without a
    // dialog hook the answer is 2, the id of Cancel.
    if (ScriptedAnswers* script = context.workspace.windowServices.script())
        return script->dialog ? script->dialog(static_cast<QDialog*>(dialog.get()), static_cast<int>(id)) : 2;
    return dialog->exec();
}
