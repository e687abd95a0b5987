// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A column key held down is one undo step from its press to its release: the tap the press
// places and the hold the release stretches it into. Keys held together (a jump drawn into two
// holds) make one step. A command that could change the song, open a dialog or read the saved
// state ends the open step first; moving the cursor, playing and zooming keep it open, because
// they are how the hold is drawn.
#include <array>
#include <functional>

#include "app/CommandId.h"

class BeatChart;
class EditHistory;

class HeldNoteKeys {
public:
    // `run` runs a command without recording it.
    HeldNoteKeys(EditHistory& history, BeatChart& chart, std::function<void(CommandId)> run);

    // A key the key routing decided. False when it is neither a column key's press nor its
    // release: the caller runs it as any other command.
    bool key(CommandId command);
    // Before any other command runs.
    void before(CommandId command);
    // Ends the open step (the window closes, a file is opened, the mouse takes over).
    void endAll();
    bool anyHeld() const;

private:
    EditHistory& history_;
    BeatChart& chart_;
    std::function<void(CommandId)> run_;
    std::array<bool, 4> held_{};
    bool stretched_ = false; // a release of this step made a hold
};
