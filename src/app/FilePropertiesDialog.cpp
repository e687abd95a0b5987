// SPDX-License-Identifier: GPL-3.0-or-later
// File Properties (110): the song's title, subtitle, artist, credit, the selectable flag and the
// display tempo.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <map>

#include "app/Dialogs.h"
#include "document/Workspace.h"

namespace {

// Shows the song's properties in a form and writes them back to the workspace on OK. Construction
// builds the controls and then fills them, keeping each text box's content as first shown.
// Commands arrive as control ids in onCommand: OK runs validate, which captures the typed tempo,
// and then apply, which hands SongInfo the form together with flags for the texts that were
// edited. Cancel closes without writing anything. The ids tie the controls made in build to the
// reads and writes in the other methods, so no two controls may share one.
constexpr int TitleBox = 1013;
constexpr int SubtitleBox = 1009;
constexpr int ArtistBox = 1008;
constexpr int CreditBox = 1010;
constexpr int SelectableBox = 1029;
constexpr int MusicText = 1030;
constexpr int DefaultTempo = 1026;
constexpr int TempoRange = 1031;
constexpr int TempoRangeUnit = 1032;
constexpr int CustomTempo = 1027;
constexpr int CustomTempoBox = 1028;
constexpr int CustomTempoUnit = 1033;

class FilePropertiesDialog : public ProgramDialog {
public:
    FilePropertiesDialog(Workspace& workspace, QWidget* parent)
        : ProgramDialog(110, QStringLiteral("File Properties"), parent)
        , workspace_(workspace)
    {
        // The controls must exist before fill, which finds them by id to set their texts and
        // states.
        build();
        fill();
    }

protected:
    void onCommand(int id) override
    {
        switch (id) {
        // validate must run before apply: it sets typedTempo_, which apply passes on. Without it
        // the tempo would go out as an empty text, and would count as edited whenever the box had
        // shown something.
        case 1:
            validate();
            apply();
            done(1);
            break;
        case 2: done(2); break;
        // Either radio button refreshes the whole pair: 1026 passes true and 1027 passes false.
        case DefaultTempo:
        case CustomTempo: showTempoChoice(id == DefaultTempo); break;
        default: break;
        }
    }

private:
    void build()
    {
        auto* info = new QGroupBox(QStringLiteral("File Info"), this);
        auto* infoGrid = new QGridLayout(info);
        const std::pair<int, const char*> labels[] = {
            {1015, "Song Title"}, {1016, "Song Subtitle"}, {1017, "Song Artist"}, {1018, "Credits"}};
        // Matched to labels by position, so both arrays must keep the same order: row 1 puts label
        // 1016 beside box 1009.
        const int boxes[] = {TitleBox, SubtitleBox, ArtistBox, CreditBox};
        for (int row = 0; row < 4; ++row) {
            infoGrid->addWidget(label(labels[row].first, QString::fromLatin1(labels[row].second)), row, 0);
            QLineEdit* box = edit(boxes[row]);
            box->setMinimumWidth(300);
            infoGrid->addWidget(box, row, 1);
        }
        infoGrid->addWidget(check(SelectableBox, QStringLiteral("Selectable")), 4, 1);

        auto* music = new QGroupBox(QStringLiteral("Music Info"), this);
        auto* musicLayout = new QGridLayout(music);
        // This caption takes -1 instead of an id of its own, as nothing in the class addresses it
        // later.
        musicLayout->addWidget(label(-1, QStringLiteral("Currently Loaded:")), 0, 0, 1, 3);
        QLabel* path = label(MusicText, QStringLiteral("No Music Loaded"));
        path->setWordWrap(true);
        musicLayout->addWidget(path, 1, 0, 1, 3);
        musicLayout->addWidget(radio(DefaultTempo, QStringLiteral("Default Tempo")), 2, 0);
        musicLayout->addWidget(label(TempoRange, QStringLiteral("N/A")), 2, 1);
        musicLayout->addWidget(label(TempoRangeUnit, QStringLiteral("bpm")), 2, 2);
        musicLayout->addWidget(radio(CustomTempo, QStringLiteral("Custom Tempo")), 3, 0);
        QLineEdit* tempo = edit(CustomTempoBox);
        // The custom side starts disabled; fill then sets the real state through showTempoChoice.
        tempo->setEnabled(false);
        musicLayout->addWidget(tempo, 3, 1);
        QLabel* unit = label(CustomTempoUnit, QStringLiteral("bpm (one number only)"));
        unit->setEnabled(false);
        musicLayout->addWidget(unit, 3, 2);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(button(1, QStringLiteral("OK"), true));
        buttons->addWidget(button(2, QStringLiteral("Cancel")));
        buttons->addStretch();

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(info);
        layout->addWidget(music);
        layout->addLayout(buttons);
    }

    void fill()
    {
        const PropertiesForm form =
            workspace_.songInfo.fillProperties(workspace_.beatChart, workspace_.musicPlayer.musicPath);
        setText(TitleBox, form.title);
        setText(SubtitleBox, form.subtitle);
        setText(ArtistBox, form.artist);
        setText(CreditBox, form.credit);
        setChecked(SelectableBox, form.selectable);
        setControlEnabled(MusicText, true);
        setText(MusicText, form.musicText);
        setText(CustomTempoBox, form.displayBpm);
        setText(TempoRange, form.tempoRange);
        // Sets the radio buttons and the enabled state of both tempo rows from the stored choice.
        showTempoChoice(form.useDefaultTempo);
        // A field counts as edited only when its text differs from what was shown, so a value
        // the dialog cannot show exactly is kept as it was.
        for (int id : {TitleBox, SubtitleBox, ArtistBox, CreditBox, CustomTempoBox})
            shown_[id] = text(id);
    }

    void showTempoChoice(bool useDefault)
    {
        // Both buttons are set explicitly and the two rows get opposite states, so exactly one
        // tempo row is enabled after each call.
        setChecked(DefaultTempo, useDefault);
        setControlEnabled(TempoRange, useDefault);
        setControlEnabled(TempoRangeUnit, useDefault);
        setChecked(CustomTempo, !useDefault);
        setControlEnabled(CustomTempoBox, !useDefault);
        setControlEnabled(CustomTempoUnit, !useDefault);
    }

    // Compares with the text read back from the control after filling, so typing a change and then
    // undoing it by hand counts as unedited. Only the five text boxes recorded by fill may be
    // asked about; at() throws for another id.
    bool edited(int id) const { return text(id) != shown_.at(id); }

    void validate()
    {
        // Kept before the box is overwritten, because apply needs the raw text. An untouched tempo
        // is not normalized, so its shown text stays as it is.
        typedTempo_ = text(CustomTempoBox);
        if (edited(CustomTempoBox))
            setText(CustomTempoBox, SongInfo::normalizeDisplayTempo(typedTempo_));
    }

    void apply()
    {
        // The form carries every field, edited or not; the flags in edits tell which texts were
        // changed. The selectable flag and the tempo choice have no such flag and are passed just
        // as they stand.
        PropertiesForm form;
        form.title = text(TitleBox);
        form.subtitle = text(SubtitleBox);
        form.artist = text(ArtistBox);
        form.credit = text(CreditBox);
        form.selectable = isChecked(SelectableBox);
        form.useDefaultTempo = isChecked(DefaultTempo);
        // Applying normalises the tempo itself, from what was typed: the box shows the same.
        form.displayBpm = typedTempo_;
        PropertiesEdits edits;
        edits.title = edited(TitleBox);
        edits.subtitle = edited(SubtitleBox);
        edits.artist = edited(ArtistBox);
        edits.credit = edited(CreditBox);
        // Compares the typed text and not the box, which may hold the normalized form by now, so
        // edited() could give a different answer here.
        edits.displayBpm = typedTempo_ != shown_.at(CustomTempoBox);
        workspace_.songInfo.applyProperties(form, edits);
    }

    // Held by reference, so the workspace must outlive the dialog.
    Workspace& workspace_;
    // Text box id to the text first shown in it; written by fill and only read afterwards.
    std::map<int, std::string> shown_;
    std::string typedTempo_;
};

}  // namespace

std::unique_ptr<ProgramDialog> makeFilePropertiesDialog(Workspace& workspace, QWidget* parent)
{
    return std::make_unique<FilePropertiesDialog>(workspace, parent);
}
