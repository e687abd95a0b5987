// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole program started headless: the application objects, the shell with its main window,
// menus and shortcuts, and a script that records message boxes and answers every question.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/Shell.h"
#include "document/Workspace.h"
#include "support/AudioFixtures.h"

class QAction;
class QDialog;

// The one QApplication of the test process, made on first use.
void ensureApplication();

struct ShellSession {
    // Settings are kept in settingsPath, by default a file in the session's own folder.
    explicit ShellSession(const std::string& settingsPath = {});
    ~ShellSession();

    // Silent stereo music of that many frames, written into the session's folder.
    std::string writeMusic(const std::string& name, int64_t frames);
    // A song file naming a music file beside it.
    std::string writeSong(const std::string& name, const std::string& musicName, const std::string& extraTags = {});
    void loadMusic(int64_t frames);
    // Markers as the song reader adds them: no edit counted.
    void beatsAt(const std::vector<SamplePos>& positions);
    // `count` markers `step` samples apart from `first`.
    void beatsEvery(SamplePos first, SamplePos step, int count);
    void run(CommandId command) { shell->dispatch(command); }
    // Runs a command that opens a dialog; `use` gets the built dialog and returns its result.
    void runWithDialog(CommandId command, const std::function<int(QDialog&)>& use);
    // Presses a key as the window system delivers it: shortcuts first.
    void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QAction* action(CommandId command) const;
    std::vector<std::string> messageTexts() const;

    // The check mark a user sees on a menu item.
    bool checked(CommandId command) const { return workspace->windowServices.menuCheck(commandNumber(command)); }
    Renderer& renderer() { return shell->painter().renderer(); }
    WindowServices& services() { return workspace->windowServices; }
    MusicPlayer& music() { return workspace->musicPlayer; }
    BeatChart& chart() { return workspace->beatChart; }
    ShellState& state() { return workspace->shellState; }
    SongInfo& song() { return workspace->songInfo; }

    audiofixtures::TempDir dir;
    ScriptedAnswers script;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<Shell> shell;
};

// Commands print as their numbers in test messages.
inline std::ostream& operator<<(std::ostream& out, CommandId command) { return out << commandNumber(command); }

// Dialog controls by id, for the dialog hooks.
std::string controlText(QDialog& dialog, int id);
void typeInto(QDialog& dialog, int id, const std::string& text);
void click(QDialog& dialog, int id);
bool controlChecked(QDialog& dialog, int id);
bool controlEnabled(QDialog& dialog, int id);
