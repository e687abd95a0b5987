// SPDX-License-Identifier: GPL-3.0-or-later
// Set Offset (131): the song's offset in seconds, typed. Beat 0 moves, and every marker and stop
// with it, as the games play the new "#OFFSET".
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>
#include <string>

#include "app/Dialogs.h"
#include "app/TypedNumber.h"
#include "chart/TypedOffset.h"
#include "document/Workspace.h"
#include "songfile/SongOffset.h"

namespace {

// Shows the current offset and shifts the song's timing by the difference to the typed one. The
// offset is read once, on construction, so the timing must not change elsewhere while the dialog
// is open. Cancel ends it with 2 and an accepted shift with 1; each refusal writes to the message
// line and leaves the dialog open for another try.
class OffsetDialog : public ProgramDialog {
public:
    static constexpr int OffsetBox = 1001, MessageLine = 1002;

    explicit OffsetDialog(Workspace& workspace, QWidget* parent)
        : ProgramDialog(static_cast<int>(DialogId::SetOffset), QStringLiteral("Set Offset"), parent)
        , workspace_(workspace)
        , offset_(songOffsetSeconds(workspace.beatChart, workspace.smFile.kept()))
    {
        auto* layout = new QVBoxLayout(this);
        auto* line = new QHBoxLayout;
        line->addWidget(label(-1, QStringLiteral("Offset:")));
        line->addWidget(edit(OffsetBox));
        line->addWidget(label(-1, QStringLiteral("seconds")));
        layout->addLayout(line);
        layout->addWidget(label(MessageLine, QString()));
        layout->addLayout(okCancelRow(button(1, QStringLiteral("OK"), true), button(2, QStringLiteral("Cancel"))));
        // Without an offset the box stays empty, and OK answers with the message about beat
        // markers.
        if (offset_)
            setText(OffsetBox, decimalText(*offset_));
    }

protected:
    void onCommand(int id) override
    {
        if (id == 2) {
            done(2);
            return;
        }
        // Only the two buttons act; other ids are ignored.
        if (id != 1)
            return;
        if (!offset_) {
            setText(MessageLine, "The song needs two beat markers first.");
            return;
        }
        const std::optional<double> typed = typedDecimal(text(OffsetBox));
        if (!typed) {
            setText(MessageLine, "Type the offset in seconds, for example -0.125.");
            return;
        }
        // A larger offset puts beat 0 earlier: every marker moves earlier by the difference.
        const double samples = std::round((*offset_ - *typed) * SamplesPerSecond);
        // With an offset of -0.125 and 0.375 typed, the difference is -0.5 seconds, so the shift
        // is half a second's samples, negative and therefore earlier.
        const double limit = 1e15;  // far beyond any music, and exact as a whole number
        std::string refusal;
        // The limit is tested first because converting a double too large for int64_t is
        // undefined; beyond it, shiftAllTiming is not called at all.
        if (std::abs(samples) > limit || !shiftAllTiming(workspace_.beatChart, static_cast<int64_t>(samples),
                                                         workspace_.musicPlayer.length(), refusal)) {
            // The refusal is still empty when the limit stopped the shift, so a general text
            // stands in.
            setText(MessageLine,
                    refusal.empty() ? "At that offset the beat markers would not fit the music." : refusal);
            return;
        }
        done(1);
    }

private:
    // Held by reference: the workspace must outlive the dialog.
    Workspace& workspace_;
    std::optional<double> offset_;
};

}  // namespace

std::unique_ptr<ProgramDialog> makeOffsetDialog(Workspace& workspace, QWidget* parent)
{
    return std::make_unique<OffsetDialog>(workspace, parent);
}
