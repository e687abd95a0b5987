// SPDX-License-Identifier: GPL-3.0-or-later
// Help > Keyboard Shortcuts (112): every key and mouse gesture the program answers, read from
// the key list, so it shows what the command table and the routings decide.
#include <algorithm>

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/Dialogs.h"
#include "app/KeyList.h"

namespace {

class KeyboardShortcutsDialog : public ProgramDialog {
public:
    static constexpr int KeyTable = 1121;

    explicit KeyboardShortcutsDialog(QWidget* parent)
        : ProgramDialog(112, QStringLiteral("Keyboard Shortcuts"), parent)
    {
        auto* layout = new QVBoxLayout(this);
        auto* table = new QTableWidget(this);
        table->setObjectName(QString::number(KeyTable));
        table->setColumnCount(2);
        table->setHorizontalHeaderLabels({QStringLiteral("Keys"), QStringLiteral("Does")});
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        for (const KeyListSection& section : keyList()) {
            const int heading = table->rowCount();
            table->insertRow(heading);
            auto* title = new QTableWidgetItem(QString::fromStdString(section.title));
            QFont bold = title->font();
            bold.setBold(true);
            title->setFont(bold);
            table->setItem(heading, 0, title);
            table->setSpan(heading, 0, 1, 2);
            for (const InputHelp& entry : section.entries) {
                const int row = table->rowCount();
                table->insertRow(row);
                table->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(entry.keys)));
                table->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(entry.action)));
            }
        }
        table->resizeColumnsToContents();
        table->horizontalHeader()->setStretchLastSection(true);
        // Wide enough for the longest row, so nothing has to be scrolled sideways to be read.
        const int contentWidth =
            table->horizontalHeader()->length() + 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
        table->setMinimumSize(std::clamp(contentWidth, 640, 1200), 480);
        layout->addWidget(table);
        auto* row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(button(1, QStringLiteral("OK"), true));
        layout->addLayout(row);
    }

protected:
    void onCommand(int id) override
    {
        // OK, Esc and the close box all close it: there is nothing to cancel.
        if (id == 1 || id == 2)
            done(id);
    }
};

}  // namespace

std::unique_ptr<ProgramDialog> makeKeyboardShortcutsDialog(QWidget* parent)
{
    return std::make_unique<KeyboardShortcutsDialog>(parent);
}
