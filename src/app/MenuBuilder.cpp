// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MenuBuilder.h"

#include <QAction>
#include <QMenuBar>
#include <vector>

#include "app/CommandTable.h"
#include "app/MainWindow.h"
#include "document/WindowServices.h"

// Reads the command table once from top to bottom, keeping the open menus on a stack whose last
// entry receives the next item. The rows must therefore be nested: a submenu, separator or titled
// command needs a menu opened before it, and each EndMenu closes the latest one. Every command row
// becomes an action, registered on the window under its command, that calls `run` when triggered.
void buildMenus(MainWindow* window, WindowServices& ui, const std::function<void(CommandId)>& run)
{
    std::vector<QMenu*> open;
    for (const CommandRow& row : commandTable()) {
        switch (row.kind) {
        case RowKind::Menu: open.push_back(window->menuBar()->addMenu(QString::fromLatin1(row.text))); break;
        case RowKind::Submenu: open.push_back(open.back()->addMenu(QString::fromLatin1(row.text))); break;
        case RowKind::EndMenu: open.pop_back(); break;
        case RowKind::Separator: open.back()->addSeparator(); break;
        case RowKind::Command: {
            QAction* action = nullptr;
            if (row.text) {
                // The key text after "\t" is shown by Qt from the action's shortcut.
                const QString text = QString::fromLatin1(row.text).section(QLatin1Char('\t'), 0, 0);
                action = open.back()->addAction(text);
            } else {
                // A row without text has no menu item; its action exists for the shortcuts alone,
                // and the window owns it.
                action = new QAction(window);
            }
            QList<QKeySequence> shortcuts;
            for (const char* key : row.keys)
                shortcuts << QKeySequence(QString::fromLatin1(key));
            action->setShortcuts(shortcuts);
            action->setShortcutContext(Qt::WindowShortcut);
            // A shortcut works only while its action is attached to a widget, and for rows without
            // text the window is the only one.
            window->addAction(action);
            window->registerAction(row.id, action);
            const CommandId id = row.id;
            // The handler copies `run` but holds `ui` by reference, so `ui` must outlive the
            // window's actions.
            QObject::connect(action, &QAction::triggered, window, [action, id, run, &ui] {
                run(id);
                // Qt flips a checkable item when it is chosen; the mark shows the program's state.
                if (action->isCheckable())
                    action->setChecked(ui.menuCheck(commandNumber(id)));
            });
            break;
        }
        }
    }
}
