// SPDX-License-Identifier: GPL-3.0-or-later
// View > Arrows > Choose Chart (125): every dance-single chart of the song, however many, to
// choose the one to edit. The menu names only the first twelve after the four difficulties.
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ChartMenu.h"
#include "app/Dialogs.h"
#include "document/Workspace.h"

namespace {

// Lists the charts that can be edited and makes the picked one current. The constructor fills the
// list and slots_ side by side, one entry each per row, and onCommand uses the current row to look
// the slot up again. OK and a double click take the same path through command 1, while command 2
// closes without touching the workspace.
class ChooseChartDialog : public ProgramDialog {
public:
    static constexpr int ChartList = 1251;

    ChooseChartDialog(Workspace& workspace, QWidget* parent)
        : ProgramDialog(125, QStringLiteral("Choose Chart"), parent)
        , workspace_(workspace)
    {
        auto* layout = new QVBoxLayout(this);
        list_ = new QListWidget(this);
        list_->setObjectName(QString::number(ChartList));
        const SmFile& song = workspace.smFile;
        for (DifficultySlot slot = 0; slot < DifficultySlotCount; ++slot) {
            const KeptSlot& kept = song.kept().charts[static_cast<size_t>(slot)];
            // Skipped slots leave gaps, so a row is not a slot number: with only slots 4 and 6
            // present past the four, row 5 stands for slot 6.
            if (slot >= 4 && !(kept.inFile && !kept.deleted))
                continue;
            // The four are always there to choose, as in the menu.
            QString text = slot < 4 ? QStringLiteral("Single - ") + QString::fromStdString(song.chartDifficulty(slot))
                                    : chartItemText(kept);
            if (slot < 4 && song.chartInSong(slot))
                text += QStringLiteral(" (%1)").arg(QString::fromStdString(kept.meterText));
            // chartItemText doubles "&" for menus; a list shows text literally, so the pair is
            // folded back.
            list_->addItem(text.replace(QStringLiteral("&&"), QStringLiteral("&")));
            slots_.push_back(slot);
            if (slot == workspace.beatChart.currentSlot())
                list_->setCurrentRow(list_->count() - 1);
        }
        connect(list_, &QListWidget::itemDoubleClicked, this, [this] { onCommand(1); });
        layout->addWidget(list_);
        auto* row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(button(1, QStringLiteral("OK"), true));
        row->addWidget(button(2, QStringLiteral("Cancel")));
        layout->addLayout(row);
    }

protected:
    void onCommand(int id) override
    {
        if (id == 2) {
            done(2);
            return;
        }
        const int row = list_->currentRow();
        // currentRow is -1 when nothing is selected; the dialog then stays open.
        if (id != 1 || row < 0 || row >= static_cast<int>(slots_.size()))
            return;
        workspace_.beatChart.setLayerShown(ObjectKind::Arrow, true);
        workspace_.beatChart.setDifficulty(slots_[static_cast<size_t>(row)]);
        done(1);
    }

private:
    // Held by reference, so the workspace must outlive the dialog.
    Workspace& workspace_;
    QListWidget* list_ = nullptr;
    std::vector<DifficultySlot> slots_;
};

}  // namespace

std::unique_ptr<ProgramDialog> makeChooseChartDialog(Workspace& workspace, QWidget* parent)
{
    return std::make_unique<ChooseChartDialog>(workspace, parent);
}
