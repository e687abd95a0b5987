// SPDX-License-Identifier: GPL-3.0-or-later
// Every key the program answers can be found: in Help > Keyboard Shortcuts, read from the
// command table and the routings, and in the README's table of keys, which must say the same.
// VARNOCK_UPDATE_README=1 writes the table into the README instead of comparing.
#include <QAction>
#include <QDialog>
#include <QKeySequence>
#include <QTableWidget>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "ShellSession.h"
#include "app/CommandTable.h"
#include "app/KeyList.h"
#include "app/MainWindow.h"

namespace {

// Only the text between these two markers is compared or rewritten. Each marker includes its
// newline and the file is read in binary, so a README with CRLF line ends would not match them.
const std::string Begin = "<!-- The key list: generated from the command table (tests/app/KeyListTest.cpp) -->\n";
const std::string End = "<!-- end of the key list -->\n";

}  // namespace

TEST(KeyList, TheReadmeListsTheKeysTheProgramAnswers)
{
    const std::string path = std::string(VARNOCK_SOURCE_DIR) + "/README.md";
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string readme = text.str();
    const size_t begin = readme.find(Begin);
    const size_t end = readme.find(End);
    ASSERT_NE(begin, std::string::npos) << "the README has no key list";
    ASSERT_NE(end, std::string::npos);
    // With the markers in this order, end - from below cannot wrap round as an unsigned value.
    ASSERT_LT(begin, end);
    const size_t from = begin + Begin.size();
    const std::string expected = keyListMarkdown();
    // Only the variable's presence counts, so even an empty value or 0 rewrites the table. Both
    // markers stay in place, which lets the next run find them again.
    if (std::getenv("VARNOCK_UPDATE_README")) {
        readme.replace(from, end - from, expected);
        std::ofstream(path, std::ios::binary) << readme;
        return;
    }
    EXPECT_EQ(readme.substr(from, end - from), expected)
        << "the README's key list differs from the program's: run test_app with VARNOCK_UPDATE_README=1";
}

TEST(KeyList, EveryShortcutOfTheWindowIsListedWithWhatItDoes)
{
    std::set<std::string> listed;
    for (const KeyListSection& section : keyList())
        for (const InputHelp& entry : section.entries) {
            std::string keys = entry.keys;
            // Splits alternatives so that each key is looked up by itself: "F5 or F6" inserts
            // "F5", erases 2 + 4 characters, and leaves "F6" for the insert after the loop.
            for (size_t at; (at = keys.find(" or ")) != std::string::npos;) {
                listed.insert(keys.substr(0, at));
                keys.erase(0, at + 4);
            }
            listed.insert(keys);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(entry.action.rfind("Command ", 0), std::string::npos)
                << entry.keys << ": a key-only row of the command table needs its keyHelp text";
        }
    ShellSession session;
    // The check runs one way: a listed key that belongs to no QAction does not fail here.
    for (const QAction* action : session.shell->mainWindow()->findChildren<QAction*>())
        for (const QKeySequence& shortcut : action->shortcuts())
            EXPECT_TRUE(listed.count(shortcut.toString(QKeySequence::PortableText).toStdString()) ||
                        listed.count(QKeySequence(shortcut).toString().toStdString()))
                << shortcut.toString().toStdString() << " (" << action->text().toStdString() << ") is not listed";
}

TEST(KeyList, HelpShowsTheListInItsWindow)
{
    ShellSession session;
    std::vector<std::string> rows;
    session.runWithDialog(CommandId::KeyboardShortcuts, [&](QDialog& dialog) {
        // A fatal ASSERT cannot be used in a lambda that returns a value, so the loop tests the
        // pointer again.
        const auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("1121"));
        EXPECT_NE(table, nullptr);
        for (int row = 0; table && row < table->rowCount(); ++row) {
            std::string line = table->item(row, 0)->text().toStdString();
            // A section title has no item in the second column and stays a bare line, as in the
            // expected rows.
            if (table->item(row, 1))
                line += " = " + table->item(row, 1)->text().toStdString();
            rows.push_back(line);
        }
        click(dialog, 1);
        return dialog.result();
    });
    std::vector<std::string> expected;
    for (const KeyListSection& section : keyList()) {
        expected.push_back(section.title);
        for (const InputHelp& entry : section.entries)
            expected.push_back(entry.keys + " = " + entry.action);
    }
    EXPECT_EQ(rows, expected);
    // The expected rows come from keyList() too, so an entry missing there would go unnoticed
    // above; these literal rows catch that for two keys.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Ctrl+G = Go to a position, time or beat"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Ctrl+1 = Edit > Insert > Left Mine"), rows.end());

    // Esc and the close box (both a reject) close it as OK does: the dialog ends with a result.
    int closedWith = 0;
    session.runWithDialog(CommandId::KeyboardShortcuts, [&](QDialog& dialog) {
        dialog.reject();
        closedWith = dialog.result();
        return closedWith;
    });
    // QDialog's own reject gives 0, which is also the starting value here, so 2 shows that the
    // dialog handled the reject itself.
    EXPECT_EQ(closedWith, 2);
}
