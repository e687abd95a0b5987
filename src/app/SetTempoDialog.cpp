// SPDX-License-Identifier: GPL-3.0-or-later
// Set Tempo (130): a typed BPM for the selected marker intervals or for the whole song.
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <string>

#include "app/Dialogs.h"
#include "app/TypedNumber.h"
#include "base/Numbers.h"
#include "chart/TypedTiming.h"
#include "document/Workspace.h"

namespace {

// Applies a typed BPM to a run of beat intervals. The constructor shows the player's current tempo
// and checks the marker range if there is one, else the whole song; onCommand then handles the
// radio buttons, OK and Cancel by their ids. On OK the choice becomes a first and last interval,
// both included, and setIntervalTempo applies the tempo to the workspace's chart or refuses. A
// failed check writes to the message line and returns without calling done, so the dialog stays
// open.
class SetTempoDialog : public ProgramDialog {
public:
    static constexpr int TempoBox = 1001, SelectedRadio = 1002, WholeSongRadio = 1003, MessageLine = 1004;

    explicit SetTempoDialog(Workspace& workspace, QWidget* parent)
        : ProgramDialog(130, QStringLiteral("Set Tempo"), parent)
        , workspace_(workspace)
    {
        auto* layout = new QVBoxLayout(this);
        auto* line = new QHBoxLayout;
        line->addWidget(edit(TempoBox));
        line->addWidget(label(-1, QStringLiteral("BPM")));
        layout->addLayout(line);
        layout->addWidget(radio(SelectedRadio, QStringLiteral("The selected beat intervals")));
        layout->addWidget(radio(WholeSongRadio, QStringLiteral("The whole song")));
        layout->addWidget(label(MessageLine, QString()));
        layout->addLayout(okCancelRow(button(1, QStringLiteral("OK"), true), button(2, QStringLiteral("Cancel"))));

        setText(TempoBox, formatFixed3(workspace_.musicPlayer.currentTempo()));
        const auto [first, last] = selectedIntervals();
        setChecked(first < last ? SelectedRadio : WholeSongRadio, true);
    }

protected:
    void onCommand(int id) override
    {
        if (id == 2) {
            done(2);
            return;
        }
        if (id == SelectedRadio)
            setChecked(WholeSongRadio, false);
        if (id == WholeSongRadio)
            setChecked(SelectedRadio, false);
        if (id != 1)
            return;
        const std::optional<double> typed = typedDecimal(text(TempoBox));
        // Written as a negated comparison so that a NaN is refused along with zero and negative
        // numbers.
        if (!typed || !(*typed > 0)) {
            setText(MessageLine, "Type a tempo in beats a minute, for example 128.5.");
            return;
        }
        BeatChart& chart = workspace_.beatChart;
        size_t first = 0, last = 0;
        if (isChecked(SelectedRadio)) {
            // The radio button can be checked with no usable selection, so the range is tested
            // again here.
            const auto range = selectedIntervals();
            if (range.first >= range.second) {
                setText(MessageLine, "Select the beat markers at both ends of the intervals first.");
                return;
            }
            first = range.first;
            // The range's end is a marker, not an interval: markers 2 to 5 enclose intervals 2, 3
            // and 4, so last is 4.
            last = range.second - 1;
        } else {
            if (chart.beats.size() < 2) {
                setText(MessageLine, "The song needs two beat markers first.");
                return;
            }
            // Five markers enclose four intervals, 0 to 3, so last is 3. The size test above keeps
            // this unsigned subtraction from wrapping.
            last = chart.beats.size() - 2;
        }
        if (!setIntervalTempo(chart, first, last, *typed, workspace_.musicPlayer.length())) {
            setText(MessageLine, "At that tempo the beat markers would not fit the music.");
            return;
        }
        done(1);
    }

private:
    // The markers from the first to the last selected one: intervals [first, second).
    std::pair<size_t, size_t> selectedIntervals() const
    {
        const auto& beats = workspace_.beatChart.beats;
        // These start values make an empty selection fail the test first < last below.
        size_t first = beats.size(), last = 0;
        for (size_t i = 0; i < beats.size(); ++i)
            if (beats[i].selected) {
                first = std::min(first, i);
                last = i;
            }
        // Only the outermost selected markers count: with 2 and 5 selected the result is {2, 5},
        // whether or not 3 and 4 are. A single selected marker encloses no interval and gives {0,
        // 0}, as no selection does.
        return first < last ? std::pair{first, last} : std::pair<size_t, size_t>{0, 0};
    }

    Workspace& workspace_;
};

}  // namespace

std::unique_ptr<ProgramDialog> makeSetTempoDialog(Workspace& workspace, QWidget* parent)
{
    return std::make_unique<SetTempoDialog>(workspace, parent);
}
