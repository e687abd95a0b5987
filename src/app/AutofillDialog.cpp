// SPDX-License-Identifier: GPL-3.0-or-later
// Autofill Beats (18): an even grid of beat markers from a tempo and a gap (basic), or equally
// spaced markers between consecutive selected markers (advanced). The tempo and the gap are
// suggested afresh from the markers at every opening; the option and the count are remembered.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>

#include "app/DialogNumbers.h"
#include "app/Dialogs.h"
#include "base/Numbers.h"
#include "document/Workspace.h"

namespace {

constexpr int BasicOption = 1042;
constexpr int AdvancedOption = 1043;
constexpr int BpmBox = 1040;
constexpr int GapBox = 1041;
constexpr int CountBox = 1044;
// Each list holds an option's labels as well as its boxes, so that they grey out together. The two
// radio buttons are in neither list: they must stay usable for the user to switch back.
constexpr int BasicControls[] = {1045, 1040, 1046, 1041, 1047, 1048};
constexpr int AdvancedControls[] = {1049, 1044, 1050, 1051};

// The mean of the tempos of the marker intervals; neighbours at the same place count as one.
std::string suggestedBpm(const std::vector<ChartObject>& beats)
{
    // This averages the tempos, not the lengths: intervals of 0.5 and 0.6 seconds are 120 and 100
    // BPM, so 110 is suggested. Only a marker later than the one before it counts, which also
    // keeps the division from zero.
    double sum = 0.0;
    int intervals = 0;
    for (size_t i = 0; i + 1 < beats.size(); ++i) {
        const double length = static_cast<double>(beats[i + 1].samplePos) - beats[i].samplePos;
        if (length > 0.0) {
            sum += 60.0 / (length * SecondsPerSample);
            ++intervals;
        }
    }
    // With no marker, a single one, or all at one place there is no interval to measure, and a
    // fixed tempo stands in.
    return intervals == 0 ? std::string("100.000") : formatFixed3(sum / intervals);
}

// The first marker's time in whole milliseconds, rounded.
std::string suggestedGap(const std::vector<ChartObject>& beats)
{
    if (beats.empty())
        return "0";
    char buffer[64];
    // Fixed format with no decimals gives neither a point nor an exponent: 1234.6 becomes "1235".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, beats.front().samplePos * MillisecondsPerSample,
                                      std::chars_format::fixed, 0);
    return std::string(buffer, result.ptr);
}

// Keeps a large entry from turning negative in the cast: 3000000000 becomes 2147483647.
int32_t clampedToInt32(uint32_t value) { return static_cast<int32_t>(std::min<uint32_t>(value, INT32_MAX)); }

class AutofillDialog : public ProgramDialog {
public:
    AutofillDialog(Workspace& workspace, QWidget* parent)
        : ProgramDialog(18, QStringLiteral("Autofill Beats"), parent)
        , workspace_(workspace)
    {
        // The controls must exist before fill sets their texts and states.
        build();
        fill();
    }

protected:
    void onCommand(int id) override
    {
        switch (id) {
        // validate writes the corrected values back into the boxes and apply reads them from
        // there, so the order matters. Cancel skips both.
        case 1:
            validate();
            apply();
            done(1);
            break;
        case 2: done(2); break;
        case BasicOption:
        case AdvancedOption: chooseOption(id == BasicOption); break;
        default: break;
        }
    }

private:
    void build()
    {
        auto* basic = new QGroupBox(QStringLiteral("Basic"), this);
        auto* basicLayout = new QGridLayout(basic);
        basicLayout->addWidget(radio(BasicOption, QStringLiteral("Choose Basic Option")), 0, 0, 1, 6);
        basicLayout->addWidget(label(1045, QStringLiteral("BPM:")), 1, 0);
        basicLayout->addWidget(edit(BpmBox), 1, 1);
        basicLayout->addWidget(label(1046, QStringLiteral("Gap:")), 1, 2);
        basicLayout->addWidget(edit(GapBox), 1, 3);
        basicLayout->addWidget(label(1047, QStringLiteral("milliseconds")), 1, 4);
        QLabel* note = label(1048, QStringLiteral(
            "Note: If you have inserted any beat(s), the first one will determine the gap. The BPM value shown is "
            "suggested. When these values are accepted, they will be used for the entire song."));
        note->setWordWrap(true);
        basicLayout->addWidget(note, 2, 0, 1, 6);

        auto* advanced = new QGroupBox(QStringLiteral("Advanced"), this);
        auto* advancedLayout = new QGridLayout(advanced);
        advancedLayout->addWidget(radio(AdvancedOption, QStringLiteral("Choose Advanced Option")), 0, 0, 1, 3);
        advancedLayout->addWidget(label(1049, QStringLiteral("Insert")), 1, 0);
        advancedLayout->addWidget(edit(CountBox), 1, 1);
        advancedLayout->addWidget(label(1050, QStringLiteral("new beat(s) between consecutive selected beats.")), 1, 2);
        advancedLayout->addWidget(label(1051, QStringLiteral("Inserted beats will be equally spaced.")), 2, 0, 1, 3);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(button(1, QStringLiteral("OK"), true));
        buttons->addWidget(button(2, QStringLiteral("Cancel")));
        buttons->addStretch();

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(basic);
        layout->addWidget(advanced);
        layout->addLayout(buttons);
    }

    // Brings the remembered settings and the fresh suggestions into the controls. The suggestions
    // go into the song's settings at once, so they replace the last ones even if the dialog is
    // cancelled.
    void fill()
    {
        SongInfo* song = &workspace_.songInfo;
        std::vector<ChartObject>& beats = workspace_.beatChart.beats;
        // With fewer than two selected, the fill works between all markers; that selection stays
        // even when the dialog is cancelled.
        const auto selected = std::count_if(beats.begin(), beats.end(), [](const ChartObject& b) { return b.selected; });
        if (selected < 2)
            for (ChartObject& beat : beats)
                beat.selected = true;
        // Fewer than two markers have nothing between them to fill, so the basic option is forced,
        // over the remembered one, and the advanced one cannot be chosen. The chooseOption call
        // below leaves that radio button disabled, as it is not among AdvancedControls.
        if (beats.size() < 2) {
            song->autofillBasic = true;
            setControlEnabled(AdvancedOption, false);
        }
        chooseOption(song->autofillBasic);
        song->autofillBpm = suggestedBpm(beats);
        setText(BpmBox, song->autofillBpm);
        song->autofillGap = suggestedGap(beats);
        setText(GapBox, song->autofillGap);
        setText(CountBox, song->autofillCount);
    }

    // Both radio buttons are set by hand because they sit in different group boxes, and Qt makes
    // radio buttons exclusive only among those of one parent.
    void chooseOption(bool basic)
    {
        for (int id : BasicControls)
            setControlEnabled(id, basic);
        for (int id : AdvancedControls)
            setControlEnabled(id, !basic);
        setChecked(BasicOption, basic);
        setChecked(AdvancedOption, !basic);
    }

    // Puts usable values in the basic option's boxes. A gap that does not read as an unsigned
    // number becomes "0"; the count is not touched here, and apply takes 0 for one it cannot read.
    void validate()
    {
        setText(BpmBox, SongInfo::normalizeDisplayTempo(text(BpmBox)));
        if (!dialogUnsigned(text(GapBox)))
            setText(GapBox, "0");
    }

    // Stores the settings first, for the next opening, and then changes the chart by the chosen
    // option. Both options' values are stored, whichever one is used.
    void apply()
    {
        SongInfo* song = &workspace_.songInfo;
        song->autofillBasic = isChecked(BasicOption);
        song->autofillBpm = text(BpmBox);
        const uint32_t gap = dialogUnsigned(text(GapBox)).value_or(0);
        const uint32_t count = dialogUnsigned(text(CountBox)).value_or(0);
        // The number is written out again, so what is remembered is plain digits and not the text
        // as typed. It is the value before clamping; only the chart gets the clamped one.
        song->autofillGap = std::to_string(gap);
        song->autofillCount = std::to_string(count);
        BeatChart* chart = &workspace_.beatChart;
        // The advanced fill relies on the selection in the chart, which fill extended to all
        // markers at opening if fewer than two were selected.
        if (song->autofillBasic)
            chart->fillBeatsEvenly(dialogNumber(song->autofillBpm), clampedToInt32(gap));
        else
            chart->fillBetweenSelected(clampedToInt32(count));
    }

    // Held by reference, so the workspace must outlive the dialog.
    Workspace& workspace_;
};

}  // namespace

std::unique_ptr<ProgramDialog> makeAutofillDialog(Workspace& workspace, QWidget* parent)
{
    return std::make_unique<AutofillDialog>(workspace, parent);
}
