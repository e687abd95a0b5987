// SPDX-License-Identifier: GPL-3.0-or-later
// A held column key is one undo step from its press to its release, whatever it drew: a tap, a
// hold, a jump of holds. A command that ends the step early leaves nothing unrecorded behind.
#include <QApplication>
#include <QKeyEvent>

#include "ShellSession.h"
#include "app/EditView.h"
#include "app/MainWindow.h"

namespace {

constexpr SamplePos Step = 22050; // 120 BPM: one beat

// Notes of the first chart as "kind column @ beat [- end]".
std::vector<std::string> notesOf(ShellSession& s)
{
    std::vector<std::string> list;
    for (const ChartObject& note : s.chart().arrows[0])
        list.push_back(std::string(1, static_cast<char>(note.note)) + std::to_string(note.column) + "@" +
                       std::to_string(static_cast<int>(note.beat)) +
                       (note.hasEnd() ? "-" + std::to_string(static_cast<int>(note.endBeat)) : ""));
    return list;
}

// One scripted action: d<scan>/u<scan> a digit key down/up (scan 10 is the digit 1), c<scan>
// and a<scan> down with Ctrl and with Alt, s<beat> the cursor to that beat, m a mouse press and release, z Undo.
void act(ShellSession& s, const std::string& script)
{
    QWidget* window = s.shell->mainWindow();
    for (size_t i = 0; i < script.size();) {
        const char what = script[i++];
        size_t used = 0;
        const int number = i < script.size() && std::isdigit(static_cast<unsigned char>(script[i]))
                               ? std::stoi(script.substr(i), &used)
                               : 0;
        i += used;
        if (i < script.size() && script[i] == ' ')
            ++i;
        switch (what) {
        case 'd':
        case 'c':
        case 'a':
        case 'u': {
            const auto scan = static_cast<quint32>(number);
            const Qt::KeyboardModifiers modifiers = what == 'c'   ? Qt::ControlModifier
                                                    : what == 'a' ? Qt::AltModifier
                                                                  : Qt::NoModifier;
            QKeyEvent event(what == 'u' ? QEvent::KeyRelease : QEvent::ShortcutOverride,
                            Qt::Key_1 + int(scan - 10), modifiers, scan, 0, 0);
            QApplication::sendEvent(window, &event);
            break;
        }
        case 's': s.music().seek(static_cast<uint32_t>((number - 1) * Step)); break;
        case 'm': {
            EditView* view = s.shell->mainWindow()->editView();
            emit view->mouseMoved(5, 5);
            emit view->mousePressed(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton);
            emit view->mouseReleased(Qt::LeftButton);
            break;
        }
        case 'z': s.run(CommandId::Undo); break;
        default: FAIL() << "unknown action " << what;
        }
    }
}

struct HeldKeyCase {
    const char* name;
    const char* script;
    std::vector<std::string> after;  // the notes once the script ran
    int steps;                       // steps on the stack (undone ones too)
    const char* undoText;            // the Undo item's step name ("" when none)
    std::vector<std::string> undone; // the notes after one more Undo
};

}  // namespace

TEST(HoldGestureUndo, AHeldKeyIsOneStepFromPressToRelease)
{
    const std::vector<HeldKeyCase> cases = {
        {"tap", "s2 d10 u10", {"10@2"}, 1, "Insert Arrow", {}},
        {"hold", "s2 d10 s4 u10", {"20@2-4"}, 1, "Insert Hold", {}},
        {"hold drawn backwards", "s5 d11 s3 u11", {"21@3-5"}, 1, "Insert Hold", {}},
        {"jump of two holds", "s2 d10 d13 s5 u10 u13", {"20@2-5", "23@2-5"}, 1, "Insert Hold", {}},
        {"two holds one after the other", "s2 d10 s3 u10 s5 d10 s6 u10", {"20@2-3", "20@5-6"}, 2,
         "Insert Hold", {"20@2-3"}},
        // The mine is a step of its own; letting Ctrl+1 go stretches nothing.
        {"mine", "s2 c10 s4 u10", {"M0@2"}, 1, "Insert Mine", {}},
        {"hold turned into a roll", "s2 d10 s4 u10 s3 a10 u10", {"40@2-4"}, 2, "Hold/Roll", {"20@2-4"}},
        // Undo while the key is down undoes the tap; the release then finds nothing to stretch.
        {"undo while held", "s2 d10 s4 z u10", {}, 1, "", {}},
        // The mouse takes over: the tap is a step, the late release stretches nothing.
        {"mouse press while held", "s2 d10 s4 m u10", {"10@2"}, 1, "Insert Arrow", {}},
    };
    for (const HeldKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShellSession s;
        s.loadMusic(12 * Step);
        s.beatsEvery(0, Step, 12);
        s.music().setSnap(1, false);
        act(s, c.script);
        EXPECT_EQ(notesOf(s), c.after);
        EXPECT_EQ(s.shell->history().steps(), c.steps);
        EXPECT_EQ(s.shell->history().undoText().toStdString(), c.undoText);
        EXPECT_FALSE(s.shell->history().recording());
        if (s.shell->history().canUndo()) {
            const std::vector<std::string> done = notesOf(s);
            s.run(CommandId::Undo);
            EXPECT_EQ(notesOf(s), c.undone);
            s.run(CommandId::Redo);
            EXPECT_EQ(notesOf(s), done);
        }
        EXPECT_TRUE(s.messageTexts().empty());
    }
}

// Closing the window while a key is down asks about the tap it placed.
TEST(HoldGestureUndo, UnsavedWorkOfAHeldKeyIsSeenOnClose)
{
    ShellSession s;
    s.loadMusic(12 * Step);
    s.beatsAt({0, Step, 2 * Step, 3 * Step, 4 * Step});
    s.music().setSnap(1, false);
    act(s, "s2 d10");
    s.shell->mainWindow()->close();
    EXPECT_FALSE(s.shell->history().atSavedState());
    EXPECT_EQ(s.shell->history().steps(), 1);
}
