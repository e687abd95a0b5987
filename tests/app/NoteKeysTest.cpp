// SPDX-License-Identifier: GPL-3.0-or-later
// The note keys as a chart maker uses them: a digit held while the cursor moves draws a hold,
// Alt with the digit makes it a roll, Ctrl with a digit places a mine.
#include <QApplication>
#include <QKeyEvent>

#include "ShellSession.h"
#include "app/MainWindow.h"

TEST(NoteKeys, AHeldDigitDrawsAHoldAndItsModifiersARollAndAMine)
{
    ShellSession session;
    session.loadMusic(10 * 22050);
    session.beatsEvery(0, 22050, 10);
    session.music().setSnap(1, false);
    QWidget* window = session.shell->mainWindow();
    // A press as the shortcut path first offers it (with the key's scan code), a release as it comes.
    auto deliver = [&](QEvent::Type type, Qt::KeyboardModifiers modifiers, quint32 scanCode, bool repeat = false) {
        QKeyEvent event(type == QEvent::KeyPress ? QEvent::ShortcutOverride : type, Qt::Key_1 + int(scanCode - 10),
                        modifiers, scanCode, 0, 0, QString(), repeat);
        QApplication::sendEvent(window, &event);
    };
    auto notes = [&] {
        std::vector<std::string> list;
        for (const ChartObject& note : session.workspace->beatChart.arrows[0])
            list.push_back(std::string(1, static_cast<char>(note.note)) + std::to_string(note.column) + "@" +
                           std::to_string(static_cast<int>(note.beat)) +
                           (note.hasEnd() ? "-" + std::to_string(static_cast<int>(note.endBeat)) : ""));
        return list;
    };

    session.music().seek(22050); // beat 2
    deliver(QEvent::KeyPress, Qt::NoModifier, 10);
    deliver(QEvent::KeyPress, Qt::NoModifier, 10, true); // the key's repeats place nothing more
    EXPECT_EQ(notes(), std::vector<std::string>{"10@2"});
    session.music().seek(3 * 22050); // the cursor moved on to beat 4 while the key is down
    deliver(QEvent::KeyRelease, Qt::NoModifier, 10);
    EXPECT_EQ(notes(), std::vector<std::string>{"20@2-4"});

    deliver(QEvent::KeyPress, Qt::AltModifier, 10);
    EXPECT_EQ(notes(), std::vector<std::string>{"40@2-4"});

    session.music().seek(5 * 22050);
    deliver(QEvent::KeyPress, Qt::ControlModifier, 12);
    deliver(QEvent::KeyRelease, Qt::ControlModifier, 12);
    EXPECT_EQ(notes(), (std::vector<std::string>{"40@2-4", "M2@6"}));
    EXPECT_TRUE(session.messageTexts().empty());
}
