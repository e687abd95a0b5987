// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellSession.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <sndfile.h>

#include "app/MainWindow.h"

// Builds a running program around a temporary folder, fills it with generated music, songs and
// markers, and drives it by commands, keys and dialogs. All sessions share one QApplication, made
// by the first and owned by none. The dialog helpers work on the dialog that runWithDialog hands
// to its hook, finding controls by number.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QApplication keeps referring to argc and argv for as long as it lives, so they are static.
    static int argc = 1;
    static char name[] = "varnock-app-tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

ShellSession::ShellSession(const std::string& settingsPath)
{
    ensureApplication();
    workspace = std::make_unique<Workspace>();
    // Set before startUp, so that a box raised while starting already finds the script.
    workspace->windowServices.setScript(&script);
    // The session keeps its settings in its own folder, never in the user's.
    shell = std::make_unique<Shell>(*workspace, QString::fromStdString(settingsPath.empty() ? dir.file("settings.conf") : settingsPath));
    EXPECT_TRUE(shell->startUp());
    // Window shortcuts need an active window, so the activation is processed before a test presses
    // keys.
    shell->mainWindow()->activateWindow();
    QApplication::processEvents();
}

ShellSession::~ShellSession()
{
    // The shell was built on a reference to the workspace, so it goes first.
    shell.reset();
    workspace.reset();
}

std::string ShellSession::writeMusic(const std::string& name, int64_t frames)
{
    const std::string path = dir.file(name);
    // Two samples per frame: 441000 frames make 882000 zeros.
    EXPECT_TRUE(audiofixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                          std::vector<int16_t>(static_cast<size_t>(frames) * 2, 0)));
    return path;
}

std::string ShellSession::writeSong(const std::string& name, const std::string& musicName, const std::string& extraTags)
{
    const std::string path = dir.file(name);
    EXPECT_TRUE(audiofixtures::writeBytes(path, "#TITLE:Demo;\n#MUSIC:" + musicName +
                                                    ";\n#OFFSET:0.000;\n#BPMS:0.000=120.000;\n#STOPS:;\n" + extraTags));
    return path;
}

// A second call in the same session writes over the same music.wav.
void ShellSession::loadMusic(int64_t frames)
{
    const std::string path = writeMusic("music.wav", frames);
    ASSERT_TRUE(music().loadMusic(path, path));
}

void ShellSession::beatsAt(const std::vector<SamplePos>& positions)
{
    for (SamplePos p : positions)
        chart().insert(AddBeatAt, p);
    chart().normalize();
}

void ShellSession::beatsEvery(SamplePos first, SamplePos step, int count)
{
    // From 0 with step 22050 and count 3: 0, 22050, 44100. A count of zero inserts nothing.
    std::vector<SamplePos> positions;
    for (int i = 0; i < count; ++i)
        positions.push_back(first + static_cast<SamplePos>(i) * step);
    beatsAt(positions);
}

void ShellSession::runWithDialog(CommandId command, const std::function<int(QDialog&)>& use)
{
    // The hook holds `use` by reference, so it is cleared before returning. If the command opens
    // no dialog, `use` does not run and nothing here fails.
    script.dialog = [&use](void* dialog, int) { return use(*static_cast<QDialog*>(dialog)); };
    run(command);
    script.dialog = nullptr;
}

void ShellSession::pressKey(int key, Qt::KeyboardModifiers modifiers)
{
    // A key press that does not come from the window system is offered to the shortcuts first,
    // as a real one is.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    // Sent, not posted: the event is handled before this returns, so it can live on the stack.
    QApplication::sendEvent(shell->mainWindow(), &press);
}

QAction* ShellSession::action(CommandId command) const { return shell->mainWindow()->action(command); }

std::vector<std::string> ShellSession::messageTexts() const
{
    std::vector<std::string> out;
    for (const MessageRecord& m : workspace->windowServices.messages())
        out.push_back(m.text);
    return out;
}

// Controls carry their id in decimal as object name. A missing one fails the test but still
// returns null, which callers must allow for.
static QWidget* controlOf(QDialog& dialog, int id)
{
    QWidget* widget = dialog.findChild<QWidget*>(QString::number(id));
    EXPECT_NE(widget, nullptr) << "no control " << id;
    return widget;
}

std::string controlText(QDialog& dialog, int id)
{
    QWidget* widget = controlOf(dialog, id);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text().toStdString();
    // A missing control or one of another kind reads as empty text.
    return {};
}

void typeInto(QDialog& dialog, int id, const std::string& text)
{
    auto* line = qobject_cast<QLineEdit*>(controlOf(dialog, id));
    ASSERT_NE(line, nullptr);
    // Emits textChanged but not textEdited, unlike real typing.
    line->setText(QString::fromStdString(text));
}

void click(QDialog& dialog, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(controlOf(dialog, id));
    ASSERT_NE(button, nullptr);
    // Does nothing on a disabled button.
    button->click();
}

bool controlChecked(QDialog& dialog, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(controlOf(dialog, id));
    // A control that is no button reads as unchecked, without a failure.
    return button && button->isChecked();
}

bool controlEnabled(QDialog& dialog, int id)
{
    QWidget* widget = controlOf(dialog, id);
    return widget && widget->isEnabled();
}
