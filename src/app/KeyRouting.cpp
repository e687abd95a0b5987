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

KeyDecision decideKey(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode)
{
    if (modifiers & Qt::KeypadModifier)
        return {true, CommandId::None};
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const bool shift = modifiers & Qt::ShiftModifier;
    constexpr CommandId Digits[4] = {CommandId::LeftArrow, CommandId::DownArrow, CommandId::UpArrow,
                                     CommandId::RightArrow};
    if (nativeScanCode >= DigitOneKey && nativeScanCode < DigitOneKey + 4)
        return {true, Digits[nativeScanCode - DigitOneKey]};
    switch (key) {
    case Qt::Key_Equal:
    case Qt::Key_Plus: return {true, shift ? CommandId::InFull : CommandId::ZoomIn};
    case Qt::Key_Asterisk:
        if (shift && nativeScanCode == QwertzPlusKey)
            return {true, CommandId::InFull};
        return {};
    case Qt::Key_Minus: return {true, shift ? CommandId::OutFull : CommandId::ZoomOut};
    case Qt::Key_Underscore: return {true, CommandId::OutFull};
    default: return {};
    }
}

KeyRouting::KeyRouting(QWidget* window, std::function<void(CommandId)> run)
    : QObject(window)
    , window_(window)
    , run_(std::move(run))
{
}

bool KeyRouting::eventFilter(QObject* watched, QEvent* event)
{
    // Before a key becomes a shortcut, the focus widget is asked whether it wants it.
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_ || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const KeyDecision decision = decideKey(keyEvent->key(), keyEvent->modifiers(), keyEvent->nativeScanCode());
    if (!decision.handled)
        return false;
    // Taking the key here keeps it from the window shortcuts.
    keyEvent->accept();
    if (decision.command != CommandId::None)
        run_(decision.command);
    return true;
}
