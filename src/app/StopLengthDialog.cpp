// SPDX-License-Identifier: GPL-3.0-or-later
// Set Stop Length (132): the selected stop's length, typed in seconds or in beats of the tempo
// where it stands. The stop's end moves, and every later marker and stop with it, as the games
// play the new "#STOPS" value.
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>
#include <string>

#include "app/Dialogs.h"
#include "app/TypedNumber.h"
#include "chart/StopSelection.h"
#include "chart/TypedTiming.h"
#include "document/Workspace.h"

namespace {

// Changes the length of one stop, shown and typed either in seconds or in beats. The selection is
// read once, in the constructor, and each later step works on that stop. Choosing a unit rewrites
// the box from the chart. OK turns the typed number into whole samples and hands them to
// setStopLength; the dialog closes with 1 only if that succeeds, and otherwise it stays open with
// a message.
class StopLengthDialog : public ProgramDialog {
public:
    static constexpr int LengthBox = 1001, SecondsRadio = 1002, BeatsRadio = 1003, MessageLine = 1004;

    explicit StopLengthDialog(Workspace& workspace, QWidget* parent)
        : ProgramDialog(static_cast<int>(DialogId::SetStopLength), QStringLiteral("Set Stop Length"), parent)
        , workspace_(workspace)
        , stop_(selectedStop(workspace.beatChart))
    {
        auto* layout = new QVBoxLayout(this);
        auto* line = new QHBoxLayout;
        line->addWidget(label(-1, QStringLiteral("Length:")));
        line->addWidget(edit(LengthBox));
        layout->addLayout(line);
        layout->addWidget(radio(SecondsRadio, QStringLiteral("Seconds")));
        layout->addWidget(radio(BeatsRadio, QStringLiteral("Beats")));
        layout->addWidget(label(MessageLine, QString()));
        layout->addLayout(okCancelRow(button(1, QStringLiteral("OK"), true), button(2, QStringLiteral("Cancel"))));
        setChecked(SecondsRadio, true);
        if (stop_)
            setText(LengthBox, decimalText(static_cast<double>(lengthSamples()) / SamplesPerSecond));
    }

protected:
    void onCommand(int id) override
    {
        if (id == 2) {
            done(2);
            return;
        }
        // The box follows the unit chosen, so the length shown is always the stop's.
        if (id == SecondsRadio || id == BeatsRadio) {
            // The button just chosen is already checked; the other must be cleared before
            // showLength(), which reads the Beats button to pick the unit. A number typed but not
            // confirmed is replaced.
            setChecked(id == SecondsRadio ? BeatsRadio : SecondsRadio, false);
            showLength();
            return;
        }
        if (id != 1)
            return;
        if (!stop_) {
            setText(MessageLine, "Select one stop first.");
            return;
        }
        const std::optional<double> typed = typedDecimal(text(LengthBox));
        if (!typed || !(*typed > 0)) {
            setText(MessageLine, "Type a length greater than 0, for example 0.5.");
            return;
        }
        const bool beats = isChecked(BeatsRadio);
        // Zero or less means no beat length is known at the stop, which only matters when beats
        // are chosen.
        const double beat = beatSamplesAtStop(workspace_.beatChart, *stop_);
        if (beats && !(beat > 0)) {
            setText(MessageLine, "The stop is not between two beat markers: type its length in seconds.");
            return;
        }
        // Both units end as whole samples: 1.5 beats of 20000 samples each give 30000.
        const double samples = std::round(*typed * (beats ? beat : SamplesPerSecond));
        const auto length = workspace_.musicPlayer.length();
        // A tiny positive number passes the first test but can round to 0 samples here.
        if (samples < 1) {
            setText(MessageLine, "That stop would be shorter than one sample.");
            return;
        }
        // The size is tested first, so a huge typed number is never cast to long long.
        if (samples > static_cast<double>(length) ||
            !setStopLength(workspace_.beatChart, *stop_, static_cast<long long>(samples), length)) {
            setText(MessageLine, "With that length the later beat markers would not fit the music.");
            return;
        }
        done(1);
    }

private:
    // Stops lie in pairs, start then end: stop 3 is entries 6 and 7. Callers must have checked
    // that stop_ holds a value.
    long long lengthSamples() const
    {
        const auto& stops = workspace_.beatChart.stops;
        return stops[2 * *stop_ + 1].samplePos - stops[2 * *stop_].samplePos;
    }

    void showLength()
    {
        if (!stop_)
            return;
        const double samples = static_cast<double>(lengthSamples());
        if (isChecked(BeatsRadio)) {
            const double beat = beatSamplesAtStop(workspace_.beatChart, *stop_);
            // Without a beat length the box is emptied, so no seconds value is left to be read as
            // beats.
            setText(LengthBox, beat > 0 ? decimalText(samples / beat) : std::string());
        } else {
            setText(LengthBox, decimalText(samples / SamplesPerSecond));
        }
    }

    Workspace& workspace_;
    std::optional<size_t> stop_;
};

}  // namespace

std::unique_ptr<ProgramDialog> makeStopLengthDialog(Workspace& workspace, QWidget* parent)
{
    return std::make_unique<StopLengthDialog>(workspace, parent);
}
