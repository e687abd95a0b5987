#pragma once
// The whole program started headless: the application objects, the shell with its main window,
// menus and shortcuts, and a script that records message boxes and answers every question.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Shell.h"
#include "app/core/AppObjects.h"
#include "support/AudioFixtures.h"

class QAction;
class QDialog;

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
    void run(CommandId command) { shell->dispatch(command); }
    // Runs a command that opens a dialog; `use` gets the built dialog and returns its result.
    void runWithDialog(CommandId command, const std::function<int(QDialog&)>& use);
    // Presses a key as the window system delivers it: shortcuts first.
    void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QAction* action(CommandId command) const;
    std::vector<std::string> messageTexts() const;

    WindowServices& services() { return objects->windowServices; }
    MusicPlayer& music() { return objects->musicPlayer; }
    BeatChart& chart() { return objects->beatChart; }
    ShellState& state() { return objects->shellState; }
    SongInfo& song() { return objects->songInfo; }

    audiofixtures::TempDir dir;
    ScriptedAnswers script;
    std::unique_ptr<AppObjects> objects;
    std::unique_ptr<Shell> shell;
};

// Dialog controls by id, for the dialog hooks.
std::string controlText(QDialog& dialog, int id);
void typeInto(QDialog& dialog, int id, const std::string& text);
void click(QDialog& dialog, int id);
bool controlChecked(QDialog& dialog, int id);
bool controlEnabled(QDialog& dialog, int id);
