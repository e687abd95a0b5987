// SPDX-License-Identifier: GPL-3.0-or-later
// Detect Tempo: the music is analysed on a thread of its own while the dialog shows how far it
// is; then the proposal (a tempo per section when the tempo changes) and the whole song's tempo
// candidates are listed with their confidence, and OK lays the chosen grid down as markers.
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "app/Dialogs.h"
#include "document/TempoDetectionJob.h"
#include "document/Workspace.h"

namespace {

// Runs the tempo analysis behind a dialog and turns its result into beat markers. The constructor
// builds the controls and starts a timer, whose ticks call update() until the job has finished.
// update() then fills the list and, in step with it, choices_, so a row number is also an index
// into choices_. OK or a double click goes through onCommand() to apply(), which hands the chosen
// grid to the chart.
constexpr int StatusText = 1201;
constexpr int Progress = 1202;
constexpr int Candidates = 1203;

// Three decimals for both values: 128 and 0.512 give "128.000 BPM from 0.512 s".
std::string describe(double bpm, double firstBeat)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.3f BPM from %.3f s", bpm, firstBeat);
    return text;
}

// Takes a fraction, not a percentage: 0.873 gives " (confidence 87%)".
std::string percent(double confidence)
{
    char text[32];
    std::snprintf(text, sizeof text, " (confidence %.0f%%)", confidence * 100);
    return text;
}

class DetectTempoDialog : public ProgramDialog {
public:
    DetectTempoDialog(Workspace& workspace, QWidget* parent)
        : ProgramDialog(static_cast<int>(DialogId::DetectTempo), QStringLiteral("Detect Tempo"), parent)
        , workspace_(workspace)
        , job_(workspace.musicPlayer.music())
    {
        build();
        connect(&poll_, &QTimer::timeout, this, [this] { update(); });
        // Polling every 30 ms keeps all widget access in this thread; the job itself never touches
        // the dialog.
        poll_.start(30);
    }

    // Covers a dialog destroyed without Cancel. The members go after this body in reverse order,
    // so the timer is gone before the job it polls.
    ~DetectTempoDialog() override { job_.cancel(); }

protected:
    void onCommand(int id) override
    {
        switch (id) {
        case 1:
            // When no valid row is chosen the dialog stays open.
            if (apply())
                done(1);
            break;
        case 2:
            // Closing does not wait for the analysis: the job stops at its next report.
            job_.cancel();
            done(2);
            break;
        default: break;
        }
    }

private:
    void build()
    {
        auto* layout = new QVBoxLayout(this);
        QLabel* status = label(StatusText, QStringLiteral("Listening to the music..."));
        status->setWordWrap(true);
        layout->addWidget(status);
        auto* bar = new QProgressBar(this);
        bar->setObjectName(QString::number(Progress));
        bar->setRange(0, 100);
        layout->addWidget(bar);
        auto* list = new QListWidget(this);
        list->setObjectName(QString::number(Candidates));
        list->setMinimumWidth(420);
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { onCommand(1); });
        layout->addWidget(list);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        QPushButton* ok = button(1, QStringLiteral("OK"), true);
        // Stays disabled until update() has listed the results, so there is no grid to apply
        // before that.
        ok->setEnabled(false);
        buttons->addWidget(ok);
        buttons->addWidget(button(2, QStringLiteral("Cancel")));
        buttons->addStretch();
        layout->addLayout(buttons);
    }

    void update()
    {
        // Set before the finished test, so the last tick still brings the bar up to date. A
        // progress of 0.5 shows as 50.
        findChild<QProgressBar*>(QString::number(Progress))->setValue(static_cast<int>(job_.progress() * 100));
        if (!job_.finished())
            return;
        // Stopping the timer makes the rest of this function run once; another tick would add the
        // same rows again.
        poll_.stop();
        // The result is read only after the wait, when the job's thread is done with it.
        job_.wait();
        const TempoDetection& found = job_.result();
        // Without a result the list stays empty and OK disabled, which leaves only Cancel.
        if (found.outcome != TempoDetection::Outcome::Found) {
            setText(StatusText, found.outcome == TempoDetection::Outcome::Cancelled
                                    ? "The analysis was stopped."
                                    : "No steady beat was found in the music.");
            return;
        }
        auto* list = findChild<QListWidget*>(QString::number(Candidates));
        const TempoProposal& p = found.proposal;
        // A single section gets no row of its own here; the list then holds only the whole-song
        // candidates.
        if (p.sections.size() > 1) {
            std::string text = std::to_string(p.sections.size()) + " tempos: ";
            std::vector<BeatChart::GridSection> grid;
            for (size_t i = 0; i < p.sections.size(); ++i) {
                text += (i ? ", " : "") + describe(p.sections[i].bpm, p.sections[i].firstBeat);
                // The detection counts in seconds and the grid in milliseconds: a first beat at
                // 0.512 s becomes 512.
                grid.push_back({p.sections[i].bpm, p.sections[i].firstBeat * 1000});
            }
            // Each push to choices_ goes with one addItem, in the same order; apply() relies on
            // that.
            choices_.push_back(grid);
            list->addItem(QString::fromStdString(text + percent(p.confidence)));
        }
        for (const TempoCandidate& c : p.candidates) {
            choices_.push_back({{c.bpm, c.firstBeat * 1000}});
            list->addItem(QString::fromStdString("Whole song: " + describe(c.bpm, c.firstBeat) + percent(c.confidence)));
        }
        // Preselects the proposal with several tempos if there is one, otherwise the first
        // candidate.
        list->setCurrentRow(0);
        setText(StatusText, "Choose a tempo. OK replaces the song's beat markers with its grid, as Autofill Beats does.");
        setControlEnabled(1, true);
    }

    bool apply()
    {
        auto* list = findChild<QListWidget*>(QString::number(Candidates));
        const int row = list->currentRow();
        // currentRow() is -1 when nothing is selected, so the sign is tested before the cast to
        // size_t.
        if (row < 0 || static_cast<size_t>(row) >= choices_.size())
            return false;
        BeatChart& chart = workspace_.beatChart;
        // Turns the beat layer on, so the new markers are not laid down in a hidden layer.
        chart.setLayerShown(ObjectKind::Beat, true);
        chart.fillBeatSections(choices_[static_cast<size_t>(row)]);
        return true;
    }

    Workspace& workspace_;
    TempoDetectionJob job_;
    QTimer poll_;
    // One grid per list row: several sections for a changing tempo, a single one for a whole-song
    // candidate.
    std::vector<std::vector<BeatChart::GridSection>> choices_;
};

}  // namespace

std::unique_ptr<ProgramDialog> makeDetectTempoDialog(Workspace& workspace, QWidget* parent)
{
    return std::make_unique<DetectTempoDialog>(workspace, parent);
}
