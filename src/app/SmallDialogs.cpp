// SPDX-License-Identifier: GPL-3.0-or-later
// Go To (104), Options (107) and About (111).
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdio>
#include <string>

#include "app/DialogNumbers.h"
#include "chart/GoToPosition.h"
#include "app/Dialogs.h"
#include "VarnockVersion.h"
#include "document/Workspace.h"

namespace {

// Moves the cursor to a typed position: the checked radio button chooses the box that is read.
// A text that is not a position leaves the dialog open with a short message below the boxes.
class GoToDialog : public ProgramDialog {
public:
    // Each control is reached by its number through text, setText and isChecked, so a number must
    // be unique within its dialog.
    static constexpr int SampleBox = 1000, NormalBox = 1034, BeatBox = 1038;
    static constexpr int SampleRadio = 1035, NormalRadio = 1039, BeatRadio = 1040;
    static constexpr int MessageLine = 1041;

    GoToDialog(MusicPlayer& music, QWidget* parent)
        : ProgramDialog(104, QStringLiteral("Go To"), parent)
        , music_(music)
    {
        auto* layout = new QVBoxLayout(this);
        // The radio buttons sit in separate group boxes, so one button group keeps them exclusive.
        auto* choice = new QButtonGroup(this);
        // Each row pairs a radio button with the box it stands for; onCommand relies on the same
        // pairs.
        const struct {
            const char* group;
            int radioId;
            int boxId;
            const char* unit;
        } rows[] = {{"Sample Time", SampleRadio, SampleBox, "samples"},
                    {"Normal Time", NormalRadio, NormalBox, "hours:mins:secs:msec"},
                    {"Beat Time", BeatRadio, BeatBox, "beat.frac"}};
        for (const auto& row : rows) {
            auto* group = new QGroupBox(QString::fromLatin1(row.group), this);
            auto* line = new QHBoxLayout(group);
            QRadioButton* button = radio(row.radioId, QString());
            choice->addButton(button);
            line->addWidget(button);
            line->addWidget(edit(row.boxId));
            line->addWidget(label(-1, QString::fromLatin1(row.unit)));
            line->addStretch();
            layout->addWidget(group);
        }
        layout->addWidget(label(MessageLine, QString()));
        layout->addLayout(okCancelRow(button(1, QStringLiteral("OK"), true), button(2, QStringLiteral("Cancel"))));

        const auto position = static_cast<uint32_t>(music_.position());
        // The boxes all start with the same place in the song, each in its own unit, so changing
        // the radio button alone does not change the target.
        setText(SampleBox, std::to_string(position));
        setText(NormalBox, beatgrid::normalTimeText(static_cast<SamplePos>(position)));
        // A beat position needs at least two markers to measure by. With fewer, the beat box stays
        // empty.
        if (music_.beatGrid().markers.size() >= 2) {
            char beat[64];
            // Three decimals are always written, so beat 12.5 appears as 12.500.
            std::snprintf(beat, sizeof beat, "%.3f", music_.currentBeat());
            setText(BeatBox, beat);
        }
        setChecked(SampleRadio, true);
        // The position is what the user came to type: the box starts focused and selected.
        if (QLineEdit* box = findChild<QLineEdit*>(QStringLiteral("1000"))) {
            // The box was looked up by its object name, which is the SampleBox number as text, so
            // the two must be changed together.
            box->setFocus();
            box->selectAll();
        }
    }

protected:
    void onCommand(int id) override
    {
        if (id == 1) {
            // Samples is the fallback: it is used when neither of the other two radio buttons is
            // checked.
            GoToBox box = GoToBox::Samples;
            int boxId = SampleBox;
            if (isChecked(NormalRadio)) {
                box = GoToBox::NormalTime;
                boxId = NormalBox;
            } else if (isChecked(BeatRadio)) {
                box = GoToBox::Beats;
                boxId = BeatBox;
            }
            // Only the chosen box is read, so leftover or invalid text in the other two does no
            // harm.
            const GoToResult result = readGoToPosition(box, text(boxId), music_.beatGrid());
            if (!result.ok) {
                setText(MessageLine, result.problem);
                // Returning before the seek leaves the music where it was, and the user can
                // correct the text.
                return;
            }
            music_.seek(result.position);
            // OK and Cancel both end with 0, so the caller cannot tell them apart; the move itself
            // has already been made here.
            done(0);
        } else if (id == 2) {
            done(0);
        }
    }

private:
    // Held by reference, so the player must outlive the dialog.
    MusicPlayer& music_;
};

// Edits a single setting, the creeping cursor. The check box starts from the zoom view's value and
// is written back only on OK, so Cancel leaves the view as it was; the results 1 and 2 tell the
// caller which it was.
class OptionsDialog : public ProgramDialog {
public:
    // Go To uses the same number for another control, which does not clash because numbers are
    // looked up within one dialog.
    static constexpr int CreepingCursorBox = 1038;

    OptionsDialog(ZoomView& zoom, QWidget* parent)
        : ProgramDialog(107, QStringLiteral("Options"), parent)
        , zoom_(zoom)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(check(CreepingCursorBox, QStringLiteral("Creeping Cursor")));
        layout->addSpacing(24);
        layout->addLayout(okCancelRow(button(1, QStringLiteral("OK"), true), button(2, QStringLiteral("Cancel"))));
        setChecked(CreepingCursorBox, zoom_.creepingCursor());
    }

protected:
    void onCommand(int id) override
    {
        if (id == 1) {
            zoom_.setCreepingCursor(isChecked(CreepingCursorBox));
            done(1);
        } else if (id == 2) {
            done(2);
        }
    }

private:
    ZoomView& zoom_;
};

// Shows fixed text and changes nothing, so both buttons just close it with their own number as the
// result.
class AboutDialog : public ProgramDialog {
public:
    explicit AboutDialog(QWidget* parent)
        : ProgramDialog(111, QStringLiteral("About Varnock Studio"), parent)
    {
        // The version text spans two rows on the left, with OK and Cancel stacked beside it; the
        // thanks line below runs across both columns.
        auto* layout = new QGridLayout(this);
        layout->addWidget(label(-1, QStringLiteral(VARNOCK_VERSION_TEXT "\nDevelopers:\n"
                                                   "The Varnock Studio team\n"
                                                   "and everyone who sends us a chart")),
                          0, 0, 2, 1);
        layout->addWidget(button(1, QStringLiteral("OK"), true), 0, 1);
        layout->addWidget(button(2, QStringLiteral("Cancel")), 1, 1);
        layout->addWidget(label(-1, QStringLiteral("Special Thanks:\n")), 2, 0, 1, 2);
    }

protected:
    void onCommand(int id) override
    {
        if (id == 1 || id == 2)
            done(id);
    }
};

}  // namespace

// The dialog gets only the music player and keeps a reference to it, so the workspace has to stay
// alive while the dialog does.
std::unique_ptr<ProgramDialog> makeGoToDialog(Workspace& workspace, QWidget* parent)
{
    return std::make_unique<GoToDialog>(workspace.musicPlayer, parent);
}
// Here too the dialog refers to a part of the workspace, the zoom view, and must not outlive it.
std::unique_ptr<ProgramDialog> makeOptionsDialog(Workspace& workspace, QWidget* parent)
{
    return std::make_unique<OptionsDialog>(workspace.zoomView, parent);
}
std::unique_ptr<ProgramDialog> makeAboutDialog(QWidget* parent) { return std::make_unique<AboutDialog>(parent); }
