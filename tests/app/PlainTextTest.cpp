// SPDX-License-Identifier: GPL-3.0-or-later
// Texts from song files reach message boxes, the status bar and the title as plain text: a
// shared song file cannot put formatted text into the program's own dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "ShellSession.h"
#include "app/MainWindow.h"

namespace {

const char* const Html = "<b>bold</b><br><font size=6 color=blue>Your disk is failing...</font>.ogg";

struct ShownBox {
    bool seen = false;
    Qt::TextFormat format = Qt::AutoText;
    QString labelText;
};

// Runs `show` (which opens a modal box) and reads the box while it is open, then closes it.
ShownBox readModalBox(const std::function<void()>& show)
{
    ShownBox shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown.seen = true;
        shown.format = box->textFormat();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            shown.labelText = label->textFormat() == Qt::PlainText ? label->text() : QString();
        box->done(0);
    });
    show();
    return shown;
}

}  // namespace

TEST(PlainText, MarkupFromASongFileIsShownAsWritten)
{
    ShellSession session;
    const std::string message = std::string("Cannot decode ") + Html;
    // Shown on screen, as without a script.
    session.services().setScript(nullptr);
    const ShownBox box = readModalBox([&] { session.services().messageBox(message); });
    session.services().setScript(&session.script);
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.format, Qt::PlainText);
    EXPECT_EQ(box.labelText.toStdString(), message);

    session.services().setStatusText(0, Html);
    QLabel* status = session.shell->mainWindow()->statusPart(0);
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    EXPECT_EQ(status->text().toStdString(), Html);
}

TEST(PlainText, QuestionsNamingFilesAreShownAsWritten)
{
    ShellSession session;
    session.services().setScript(nullptr);
    const ShownBox box =
        readModalBox([&] { session.services().askSaveChanges(std::string("Save changes to ") + Html + "?"); });
    session.services().setScript(&session.script);
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.format, Qt::PlainText);
    EXPECT_EQ(box.labelText.toStdString(), std::string("Save changes to ") + Html + "?");
}
