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

#include "app/DialogNumbers.h"
#include "app/Dialogs.h"
#include "app/core/SongInfo.h"
#include "chart/BeatChart.h"
#include "songfile/Numbers.h"
#include "timeline/MusicPlayer.h"

namespace {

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

// What the file can hold of a typed text: no ";" (it ends a value), no "//" (it starts a
// comment), at most 255 bytes without cutting a character.
std::string storableText(const std::string& typed)
{
    std::string text;
    for (char c : typed) {
        if (c == ';')
            continue;
        if (c == '/' && !text.empty() && text.back() == '/')
            continue;
        text += c;
    }
    if (text.size() > 255) {
        size_t end = 255;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        text.resize(end);
    }
    return text;
}

std::string tempoRangeText()
{
    const double lowest = lowestTempo();
    const double highest = highestTempo();
    if (lowest == 65536.0 || highest == 0.0)
        return "N/A";
    return formatFixed3(lowest) + " to " + formatFixed3(highest);
}

class FilePropertiesDialog : public ProgramDialog {
public:
    explicit FilePropertiesDialog(QWidget* parent)
        : ProgramDialog(110, QStringLiteral("File Properties"), parent)
    {
        build();
        fill();
    }

protected:
    void onCommand(int id) override
    {
        switch (id) {
        case 1:
            validate();
            apply();
            done(1);
            break;
        case 2: done(2); break;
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
        musicLayout->addWidget(label(-1, QStringLiteral("Currently Loaded:")), 0, 0, 1, 3);
        QLabel* path = label(MusicText, QStringLiteral("No Music Loaded"));
        path->setWordWrap(true);
        musicLayout->addWidget(path, 1, 0, 1, 3);
        musicLayout->addWidget(radio(DefaultTempo, QStringLiteral("Default Tempo")), 2, 0);
        musicLayout->addWidget(label(TempoRange, QStringLiteral("N/A")), 2, 1);
        musicLayout->addWidget(label(TempoRangeUnit, QStringLiteral("bpm")), 2, 2);
        musicLayout->addWidget(radio(CustomTempo, QStringLiteral("Custom Tempo")), 3, 0);
        QLineEdit* tempo = edit(CustomTempoBox);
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
        SongInfo* song = SongInfo::instance();
        setText(TitleBox, song->title);
        setText(SubtitleBox, song->subtitle);
        setText(ArtistBox, song->artist);
        setText(CreditBox, song->credit);
        setChecked(SelectableBox, song->selectable);
        const std::string& musicPath = MusicPlayer::instance()->musicPath;
        setControlEnabled(MusicText, true);
        setText(MusicText, musicPath.empty() ? std::string("No Music Loaded") : musicPath);
        setText(CustomTempoBox, song->displayBpm);
        song->tempoRangeText = tempoRangeText();
        setText(TempoRange, song->tempoRangeText);
        showTempoChoice(song->useDefaultTempo);
        // A field counts as edited only when its text differs from what was shown, so a value
        // the dialog cannot show exactly is kept as it was.
        for (int id : {TitleBox, SubtitleBox, ArtistBox, CreditBox, CustomTempoBox})
            shown_[id] = text(id);
    }

    void showTempoChoice(bool useDefault)
    {
        setChecked(DefaultTempo, useDefault);
        setControlEnabled(TempoRange, useDefault);
        setControlEnabled(TempoRangeUnit, useDefault);
        setChecked(CustomTempo, !useDefault);
        setControlEnabled(CustomTempoBox, !useDefault);
        setControlEnabled(CustomTempoUnit, !useDefault);
    }

    bool edited(int id) const { return text(id) != shown_.at(id); }

    void validate()
    {
        if (edited(CustomTempoBox))
            setText(CustomTempoBox, tempoFieldText(text(CustomTempoBox)));
    }

    void apply()
    {
        SongInfo* song = SongInfo::instance();
        bool changed = false;
        auto store = [&](std::string& field, const std::string& value) {
            if (field != value) {
                field = value;
                changed = true;
            }
        };
        const std::pair<int, std::string*> texts[] = {
            {TitleBox, &song->title}, {SubtitleBox, &song->subtitle}, {ArtistBox, &song->artist}, {CreditBox, &song->credit}};
        for (const auto& [id, field] : texts)
            if (edited(id))
                store(*field, storableText(text(id)));
        if (song->selectable != isChecked(SelectableBox)) {
            song->selectable = isChecked(SelectableBox);
            changed = true;
        }
        if (song->useDefaultTempo != isChecked(DefaultTempo)) {
            song->useDefaultTempo = isChecked(DefaultTempo);
            changed = true;
        }
        if (edited(CustomTempoBox))
            store(song->displayBpm, text(CustomTempoBox));
        if (changed)
            ++song->edits;
    }

    std::map<int, std::string> shown_;
};

}  // namespace

std::unique_ptr<ProgramDialog> makeFilePropertiesDialog(QWidget* parent)
{
    return std::make_unique<FilePropertiesDialog>(parent);
}
