// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys whose meaning depends on the keyboard layout. The digits 1 to 4 act by their key on
// the main keyboard on every layout (also where the digit needs Shift); Plus and Minus are the
// keys beside the digits, with Shift for In Full and Out Full; of the keypad only + and - act
// (the fine zoom). With Ctrl a digit places a mine, with Alt it turns a hold into a roll; held
// down, a digit's tap becomes a hold when it is let go. Every other key acts through the window
// shortcuts of the command table.
#include <QObject>
#include <functional>

#include "app/CommandId.h"
#include "app/InputHelp.h"

struct KeyDecision {
    bool handled = false; // the key is decided here, not by the window shortcuts
    CommandId command = CommandId::None; // None: the key does nothing
};

KeyDecision decideKey(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode);
// The command a digit key's release runs (it stretches the tap its press placed into a hold);
// None for other keys.
CommandId releaseCommandOf(quint32 nativeScanCode);

// What the routing decides beyond the command table's shortcuts, for the list of keys.
std::vector<InputHelp> routedKeyHelp();

class QWidget;

class KeyRouting : public QObject {
public:
    KeyRouting(QWidget* window, std::function<void(CommandId)> run);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<void(CommandId)> run_;
};
