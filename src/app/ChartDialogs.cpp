// SPDX-License-Identifier: GPL-3.0-or-later
// Chart Properties (120): the current chart's meter and description; Delete Chart (121): the
// question before the current chart is deleted.
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "app/Dialogs.h"
#include "document/Workspace.h"

namespace {

const char* const SlotNames[4] = {"Easy", "Medium", "Hard", "Challenge"};

std::string chartName(const Workspace& workspace)
{
    const DifficultySlot slot = workspace.beatChart.currentSlot();
    const KeptSlot& kept = workspace.smFile.kept().charts[static_cast<size_t>(slot)];
    std::string name = "Single - " + (slot < 4 ? std::string(SlotNames[slot]) : kept.difficultyText);
    if (!kept.description.empty())
        name += ": " + kept.description;
    return name;
}

QHBoxLayout* okCancelRow(QPushButton* ok, QPushButton* cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addStretch();
    return row;
}

class ChartPropertiesDialog : public ProgramDialog {
public:
    static constexpr int MeterBox = 1201;
    static constexpr int DescriptionBox = 1202;
    static constexpr int Problem = 1203;

    explicit ChartPropertiesDialog(Workspace& workspace, QWidget* parent)
        : ProgramDialog(120, QStringLiteral("Chart Properties"), parent)
        , workspace_(workspace)
        , slot_(workspace.beatChart.currentSlot())
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label(-1, QString::fromStdString(chartName(workspace))));
        layout->addWidget(label(-1, QStringLiteral("Meter (1 or more)")));
        layout->addWidget(edit(MeterBox));
        layout->addWidget(label(-1, QStringLiteral("Description")));
        layout->addWidget(edit(DescriptionBox));
        layout->addWidget(label(Problem, QString()));
        layout->addLayout(okCancelRow(button(1, QStringLiteral("OK"), true), button(2, QStringLiteral("Cancel"))));
        const KeptSlot& kept = workspace.smFile.kept().charts[static_cast<size_t>(slot_)];
        setText(MeterBox, kept.inFile || kept.propertiesEdited ? kept.meterText : std::string("1"));
        setText(DescriptionBox, kept.description);
    }

protected:
    void onCommand(int id) override
    {
        if (id == 2) {
            done(2);
            return;
        }
        if (id != 1)
            return;
        const std::string meter = text(MeterBox);
        const bool digits = !meter.empty() && meter.size() <= 9 &&
                            meter.find_first_not_of("0123456789") == std::string::npos && std::stoi(meter) >= 1;
        if (!digits) {
            setText(Problem, "The meter is a whole number of 1 or more.");
            return;
        }
        workspace_.smFile.setChartProperties(slot_, meter, text(DescriptionBox));
        done(1);
    }

private:
    Workspace& workspace_;
    DifficultySlot slot_;
};

class DeleteChartDialog : public ProgramDialog {
public:
    explicit DeleteChartDialog(Workspace& workspace, QWidget* parent)
        : ProgramDialog(121, QStringLiteral("Delete Chart"), parent)
        , workspace_(workspace)
        , slot_(workspace.beatChart.currentSlot())
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label(-1, QString::fromStdString("Delete the chart " + chartName(workspace) +
                                                           "? A save leaves it out of the song.")));
        layout->addLayout(okCancelRow(button(1, QStringLiteral("Delete")), button(2, QStringLiteral("Cancel"), true)));
    }

protected:
    void onCommand(int id) override
    {
        if (id == 1) {
            workspace_.smFile.deleteChart(slot_);
            done(1);
        } else if (id == 2) {
            done(2);
        }
    }

private:
    Workspace& workspace_;
    DifficultySlot slot_;
};

}  // namespace

std::unique_ptr<ProgramDialog> makeChartPropertiesDialog(Workspace& workspace, QWidget* parent)
{
    return std::make_unique<ChartPropertiesDialog>(workspace, parent);
}

std::unique_ptr<ProgramDialog> makeDeleteChartDialog(Workspace& workspace, QWidget* parent)
{
    return std::make_unique<DeleteChartDialog>(workspace, parent);
}
