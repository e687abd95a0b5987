// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/KeyRouting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "app/CommandTable.h"

namespace {

// X key codes (evdev + 8) of the main keyboard, the same on every layout.
constexpr quint32 DigitOneKey = 10;    // ... 13 for the digit 4
constexpr quint32 QwertzPlusKey = 35;  // "+" with "*" on Shift (German, Swiss, Nordic layouts)

}  // namespace

// The order of the tests matters: keypad, then digits by scan code, then other modified keys, then
// the zoom symbols. An empty decision leaves the key to the window shortcuts, while handled with
// None takes the key and does nothing.
KeyDecision decideKey(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode)
{
    // Of the keypad only + and - act: the fine zoom.
    if (modifiers & Qt::KeypadModifier) {
        // With a modifier even the keypad's + and - fall through to the return below and do
        // nothing.
        if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))) {
            if (key == Qt::Key_Plus)
                return {true, CommandId::ZoomInStep};
            if (key == Qt::Key_Minus)
                return {true, CommandId::ZoomOutStep};
        }
        // Still marked as handled, so a keypad key cannot set off a window shortcut meant for the
        // same key elsewhere.
        return {true, CommandId::None};
    }
    // All three arrays run left, down, up, right and are indexed by the digit's column; the
    // release commands follow the same order.
    constexpr CommandId Digits[4] = {CommandId::LeftArrow, CommandId::DownArrow, CommandId::UpArrow,
                                     CommandId::RightArrow};
    constexpr CommandId Mines[4] = {CommandId::LeftMine, CommandId::DownMine, CommandId::UpMine, CommandId::RightMine};
    constexpr CommandId Rolls[4] = {CommandId::LeftRoll, CommandId::DownRoll, CommandId::UpRoll, CommandId::RightRoll};
    // Scan codes 10 to 13 give columns 0 to 3, so code 12 is column 2, the up arrow. With Meta
    // held the digit is passed over here and left to the shortcuts below.
    if (nativeScanCode >= DigitOneKey && nativeScanCode < DigitOneKey + 4 && !(modifiers & Qt::MetaModifier)) {
        const quint32 column = nativeScanCode - DigitOneKey;
        // Ctrl is tested first, so Ctrl+Alt places a mine. Shift is not looked at, which lets
        // layouts that need it for digits work alike.
        if (modifiers & Qt::ControlModifier)
            return {true, Mines[column]};
        if (modifiers & Qt::AltModifier)
            return {true, Rolls[column]};
        return {true, Digits[column]};
    }
    // Must stay after the digits, which use Ctrl and Alt themselves.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (key) {
    // Layouts differ in which symbol the key reports: on a US one the key gives Equal alone and
    // Plus with Shift, on a German one Plus alone. Accepting both and letting Shift decide covers
    // the two.
    case Qt::Key_Equal:
    case Qt::Key_Plus: return {true, shift ? CommandId::InFull : CommandId::ZoomIn};
    case Qt::Key_Asterisk:
        // The scan code tells this key from the others that type an asterisk: Shift+8 on a US
        // layout has code 17 and is left alone.
        if (shift && nativeScanCode == QwertzPlusKey)
            return {true, CommandId::InFull};
        return {};
    case Qt::Key_Minus: return {true, shift ? CommandId::OutFull : CommandId::ZoomOut};
    // Underscore is what Shift with Minus reports on many layouts, so it needs no test for Shift.
    case Qt::Key_Underscore: return {true, CommandId::OutFull};
    default: return {};
    }
}

CommandId releaseCommandOf(quint32 nativeScanCode)
{
    constexpr CommandId Released[4] = {CommandId::LeftReleased, CommandId::DownReleased, CommandId::UpReleased,
                                       CommandId::RightReleased};
    // Goes by scan code alone, so the release is recognised even if Ctrl, Alt or Shift was let go
    // before the digit.
    if (nativeScanCode >= DigitOneKey && nativeScanCode < DigitOneKey + 4)
        return Released[nativeScanCode - DigitOneKey];
    return CommandId::None;
}

std::vector<InputHelp> routedKeyHelp()
{
    std::vector<InputHelp> help = {
        {"1, 2, 3, 4 held down", "The tap becomes a hold from where the key went down to where it comes up "
                                 "(move the cursor or play meanwhile); one undo step"},
        {"1 to 4, Plus, Minus", "By their place on the main keyboard, on every layout"},
    };
    // The keypad, as decideKey answers it.
    bool anyKeypadKey = false;
    // Each key is put to decideKey with and without Ctrl, so the list follows the real decisions.
    // As they stand, only plain + and - yield a row.
    const std::pair<int, const char*> keypad[] = {{Qt::Key_Plus, "Keypad +"}, {Qt::Key_Minus, "Keypad -"},
                                                  {Qt::Key_Asterisk, "Keypad *"}, {Qt::Key_Slash, "Keypad /"},
                                                  {Qt::Key_Enter, "Keypad Enter"}};
    for (const auto& [key, name] : keypad)
        for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)})
            if (const KeyDecision decision = decideKey(key, modifiers | Qt::KeypadModifier, 0);
                decision.command != CommandId::None) {
                // The action stays empty here; keyList fills it in from the command.
                help.push_back({(modifiers & Qt::ControlModifier ? "Ctrl+" : "") + std::string(name), {},
                                decision.command});
                anyKeypadKey = true;
            }
    // The wording depends on whether a keypad key was listed above, as "other" makes sense only
    // after one.
    help.push_back({anyKeypadKey ? "Other keypad keys" : "Keypad keys", "Nothing"});
    return help;
}

// The window is also the QObject parent, so it deletes this object with itself. Installing the
// event filter is left to the caller.
KeyRouting::KeyRouting(QWidget* window, std::function<void(CommandId)> run)
    : QObject(window)
    , window_(window)
    , run_(std::move(run))
{
}

bool KeyRouting::eventFilter(QObject* watched, QEvent* event)
{
    // Before a key becomes a shortcut, the focus widget is asked whether it wants it.
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys for other windows are ignored, and so are all keys while a modal dialog or a popup is
    // open, so that typing there does not edit the chart.
    if (!widget || widget->window() != window_ || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyRelease) {
        // A release that comes on to a parent widget finds nothing left to stretch.
        const CommandId released = releaseCommandOf(keyEvent->nativeScanCode());
        // Auto-repeat can send releases while the key is still down; only the real one may end the
        // hold.
        if (!keyEvent->isAutoRepeat() && released != CommandId::None)
            run_(released);
        // The release is never taken, so the widget still receives it.
        return false;
    }
    const KeyDecision decision = decideKey(keyEvent->key(), keyEvent->modifiers(), keyEvent->nativeScanCode());
    if (!decision.handled)
        return false;
    // Taking the key here keeps it from the window shortcuts.
    keyEvent->accept();
    // A digit held down places one note; its release makes the hold.
    if (keyEvent->isAutoRepeat() && releaseCommandOf(keyEvent->nativeScanCode()) != CommandId::None)
        return true;
    // A key decided as None is taken without running anything. Zoom keys have no release command,
    // so they do get here on auto-repeat and keep zooming while held.
    if (decision.command != CommandId::None)
        run_(decision.command);
    return true;
}
