// SPDX-License-Identifier: GPL-3.0-or-later
// Chart Properties (122): the current chart's difficulty, meter and description; New Chart
// (124): an empty chart of a difficulty not taken; Delete Chart (123): the question before the
// current chart is deleted.
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <string>

#include "app/Dialogs.h"
#include "document/Workspace.h"

namespace {

// Indexed by slot, 0 to 3. Slots from 4 on have no fixed name and take the difficulty text kept
// with the chart.
const char* const SlotNames[4] = {"Easy", "Medium", "Hard", "Challenge"};
// The difficulty choices, in the order the games rank them; their radio buttons are
// FirstDifficultyButton and on.
const char* const Difficulties[6] = {"Beginner", "Easy", "Medium", "Hard", "Challenge", "Edit"};
// The button of Difficulties[i] has the id 1211 + i, so "Hard" is 1214. The six ids must stay
// clear of the other controls' ids.
constexpr int FirstDifficultyButton = 1211;

// Compares without regard to case. The sizes are compared first because std::equal reads as many
// characters of b as a has. The casts are needed because std::tolower is undefined for negative
// values other than EOF.
bool sameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The order of the tests matters: std::stoi is reached only with one to nine digits, so it neither
// throws nor overflows (999999999 fits an int). "0" and "000" are refused, "007" passes.
bool meterIsValid(const std::string& meter)
{
    return !meter.empty() && meter.size() <= 9 && meter.find_first_not_of("0123456789") == std::string::npos &&
           std::stoi(meter) >= 1;
}

// The chart's name for headings and questions: slot 2 with the description "Fast" gives "Single -
// Hard: Fast". The slot is used as an index unchecked, so it must not be negative.
std::string chartName(const Workspace& workspace)
{
    const DifficultySlot slot = workspace.beatChart.currentSlot();
    const KeptSlot& kept = workspace.smFile.kept().charts[static_cast<size_t>(slot)];
    std::string name = "Single - " + (slot < 4 ? std::string(SlotNames[slot]) : kept.difficultyText);
    if (!kept.description.empty())
        name += ": " + kept.description;
    return name;
}

// The difficulty radio buttons, the meter and the description, shared by Chart Properties and
// New Chart.
class ChartFieldsDialog : public ProgramDialog {
public:
    static constexpr int MeterBox = 1201;
    static constexpr int DescriptionBox = 1202;
    static constexpr int Problem = 1203;

protected:
    ChartFieldsDialog(int resourceId, const QString& caption, const std::string& heading, QWidget* parent)
        : ProgramDialog(resourceId, caption, parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label(-1, QString::fromStdString(heading)));
        layout->addWidget(label(-1, QStringLiteral("Difficulty")));
        auto* choices = new QHBoxLayout;
        for (int i = 0; i < 6; ++i)
            choices->addWidget(radio(FirstDifficultyButton + i, QString::fromLatin1(Difficulties[i])));
        layout->addLayout(choices);
        layout->addWidget(label(-1, QStringLiteral("Meter (1 or more)")));
        layout->addWidget(edit(MeterBox));
        layout->addWidget(label(-1, QStringLiteral("Description (Edit charts are told apart by it)")));
        layout->addWidget(edit(DescriptionBox));
        // Empty until an entry is refused; the reason then appears here and the dialog stays open.
        layout->addWidget(label(Problem, QString()));
        layout->addLayout(okCancelRow(button(1, QStringLiteral("OK"), true), button(2, QStringLiteral("Cancel"))));
    }

    // A difficulty written in other case still finds its button ("HARD" checks Hard). One that is
    // not among the six leaves all of them unchecked, which chosenDifficulty reports as an empty
    // text.
    void chooseDifficulty(const std::string& difficulty)
    {
        for (int i = 0; i < 6; ++i)
            setChecked(FirstDifficultyButton + i, sameText(difficulty, Difficulties[i]));
    }
    // Empty when no button is checked (a difficulty of the file's own the choices do not name).
    std::string chosenDifficulty() const
    {
        for (int i = 0; i < 6; ++i)
            if (isChecked(FirstDifficultyButton + i))
                return Difficulties[i];
        return {};
    }
    // False, with the reason shown, when the meter is no whole number of 1 or more.
    bool meterAccepted()
    {
        if (meterIsValid(text(MeterBox)))
            return true;
        setText(Problem, "The meter is a whole number of 1 or more.");
        return false;
    }
};

class ChartPropertiesDialog : public ChartFieldsDialog {
public:
    explicit ChartPropertiesDialog(Workspace& workspace, QWidget* parent)
        : ChartFieldsDialog(122, QStringLiteral("Chart Properties"), chartName(workspace), parent)
        , workspace_(workspace)
        , slot_(workspace.beatChart.currentSlot())
    {
        const KeptSlot& kept = workspace.smFile.kept().charts[static_cast<size_t>(slot_)];
        // The kept meter is shown only if the chart came from the file or its properties were
        // edited before; otherwise the box starts at "1".
        setText(MeterBox, kept.inFile || kept.propertiesEdited ? kept.meterText : std::string("1"));
        setText(DescriptionBox, kept.description);
        chooseDifficulty(workspace.smFile.chartDifficulty(slot_));
    }

protected:
    void onCommand(int id) override
    {
        if (id == 2) {
            done(2);
            return;
        }
        // Other controls, such as the radio buttons, need no action here: their state is read at
        // OK.
        if (id != 1 || !meterAccepted())
            return;
        SmFile& song = workspace_.smFile;
        const std::string before = song.chartDifficulty(slot_);
        const std::string chosen = chosenDifficulty();
        // With no button checked the chart keeps the difficulty it has, so the meter of a chart
        // with a difficulty of its own can be edited without renaming it.
        const std::string difficulty = chosen.empty() ? before : chosen;
        const std::string description = text(DescriptionBox);
        // Compared before setChartProperties below replaces the kept description.
        const bool descriptionChanged = description != song.kept().charts[static_cast<size_t>(slot_)].description;
        // A difficulty another chart has is refused (and an Edit chart's description another
        // Edit chart has): the user deletes or moves that chart first.
        if (!sameText(difficulty, before) || (sameText(difficulty, "Edit") && descriptionChanged)) {
            // A change of the meter alone never gets here, so it is accepted even if the song
            // already holds two charts of one difficulty.
            const std::string problem = song.chartTakenMessage(difficulty, description, slot_);
            if (!problem.empty()) {
                setText(Problem, problem);
                return;
            }
        }
        // Every refusal has returned by now, so a refused entry leaves the song unchanged.
        song.setChartProperties(slot_, text(MeterBox), description);
        // A difference in case alone is no change, so the spelling the chart already has stays.
        if (!sameText(difficulty, before))
            song.setChartDifficulty(slot_, difficulty);
        done(1);
    }

private:
    Workspace& workspace_;
    // The chart that was current when the dialog opened; the checks and the changes at OK all use
    // this slot.
    DifficultySlot slot_;
};

class NewChartDialog : public ChartFieldsDialog {
public:
    explicit NewChartDialog(Workspace& workspace, QWidget* parent)
        : ChartFieldsDialog(124, QStringLiteral("New Chart"), "A new empty dance-single chart", parent)
        , workspace_(workspace)
    {
        setText(MeterBox, "1");
        // The first difficulty the song has no chart of; Edit when it has all five.
        std::string free = "Edit";
        // Goes in ranking order: with Beginner and Easy taken, Medium is offered. Edit is skipped
        // because it is the fallback already. The slot is -1 because the new chart has none yet.
        for (const char* difficulty : Difficulties)
            if (std::string(difficulty) != "Edit" && workspace.smFile.chartTakenMessage(difficulty, {}, -1).empty()) {
                free = difficulty;
                break;
            }
        chooseDifficulty(free);
    }

protected:
    void onCommand(int id) override
    {
        if (id == 2) {
            done(2);
            return;
        }
        if (id != 1 || !meterAccepted())
            return;
        // The constructor has checked one of the six buttons, so there is a difficulty to read
        // even if the user touched none.
        const std::string difficulty = chosenDifficulty();
        // Asked again at OK, since the user may have picked another difficulty than the free one
        // offered. The description goes along because Edit charts are told apart by it.
        const std::string problem = workspace_.smFile.chartTakenMessage(difficulty, text(DescriptionBox), -1);
        if (!problem.empty()) {
            setText(Problem, problem);
            return;
        }
        const DifficultySlot slot = workspace_.smFile.newChart(difficulty, text(MeterBox), text(DescriptionBox));
        // A negative slot is no chart to switch to, so the current chart and the shown layers stay
        // as they are.
        if (slot >= 0) {
            // The new chart is the one the user edits next.
            workspace_.beatChart.setLayerShown(ObjectKind::Arrow, true);
            workspace_.beatChart.setDifficulty(slot);
        }
        done(1);
    }

private:
    Workspace& workspace_;
};

// Asks before deleting and names the chart in the question. The flag that OK carries in the other
// two dialogs is on Cancel here.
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
            // Deletes the slot noted at opening, the same chart the question named.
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

// The dialog classes are local to this source, so callers get the base type and own the dialog.
std::unique_ptr<ProgramDialog> makeChartPropertiesDialog(Workspace& workspace, QWidget* parent)
{
    return std::make_unique<ChartPropertiesDialog>(workspace, parent);
}

std::unique_ptr<ProgramDialog> makeDeleteChartDialog(Workspace& workspace, QWidget* parent)
{
    return std::make_unique<DeleteChartDialog>(workspace, parent);
}

std::unique_ptr<ProgramDialog> makeNewChartDialog(Workspace& workspace, QWidget* parent)
{
    return std::make_unique<NewChartDialog>(workspace, parent);
}
