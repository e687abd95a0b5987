// Go To (104), Options (107) and About (111).
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>

#include "app/DialogNumbers.h"
#include "app/Dialogs.h"
#include "VarnockVersion.h"
#include "document/Workspace.h"

namespace {

QHBoxLayout* okCancelRow(QPushButton* ok, QPushButton* cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addStretch();
    return row;
}

// Moves the cursor to a typed sample position. Only the sample box is used; the other two
// boxes are shown and never read.
class GoToDialog : public ProgramDialog {
public:
    static constexpr int SampleBox = 1000;

    GoToDialog(MusicPlayer& music, QWidget* parent)
        : ProgramDialog(104, QStringLiteral("Go To"), parent)
        , music_(music)
    {
        auto* layout = new QVBoxLayout(this);
        const struct {
            const char* group;
            int radioId;
            int boxId;
            const char* unit;
        } rows[] = {{"Sample Time", 1035, SampleBox, "samples"},
                    {"Normal Time", 1039, 1034, "hours:mins:secs:msec"},
                    {"Beat Time", 1040, 1038, "beat.frac"}};
        for (const auto& row : rows) {
            auto* group = new QGroupBox(QString::fromLatin1(row.group), this);
            auto* line = new QHBoxLayout(group);
            line->addWidget(radio(row.radioId, QString()));
            line->addWidget(edit(row.boxId));
            line->addWidget(label(-1, QString::fromLatin1(row.unit)));
            line->addStretch();
            layout->addWidget(group);
        }
        layout->addLayout(okCancelRow(button(1, QStringLiteral("OK"), true), button(2, QStringLiteral("Cancel"))));

        const auto position = static_cast<uint32_t>(music_.position());
        setText(SampleBox, std::to_string(position));
        // The position is what the user came to type: the box starts focused and selected.
        if (QLineEdit* box = findChild<QLineEdit*>(QStringLiteral("1000"))) {
            box->setFocus();
            box->selectAll();
        }
    }

protected:
    void onCommand(int id) override
    {
        if (id == 1) {
            music_.seek(dialogUnsigned(text(SampleBox)).value_or(0));
            done(0);
        } else if (id == 2) {
            done(0);
        }
    }

private:
    MusicPlayer& music_;
};

class OptionsDialog : public ProgramDialog {
public:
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

class AboutDialog : public ProgramDialog {
public:
    explicit AboutDialog(QWidget* parent)
        : ProgramDialog(111, QStringLiteral("About Varnock Studio"), parent)
    {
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

std::unique_ptr<ProgramDialog> makeGoToDialog(Workspace& workspace, QWidget* parent)
{
    return std::make_unique<GoToDialog>(workspace.musicPlayer, parent);
}
std::unique_ptr<ProgramDialog> makeOptionsDialog(Workspace& workspace, QWidget* parent)
{
    return std::make_unique<OptionsDialog>(workspace.zoomView, parent);
}
std::unique_ptr<ProgramDialog> makeAboutDialog(QWidget* parent) { return std::make_unique<AboutDialog>(parent); }
