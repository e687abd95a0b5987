// SPDX-License-Identifier: GPL-3.0-or-later
// Edit > Transform on the selected arrows: each one undo step, the keys, the refusals at the
// chart's edges, and the shuffle's seed in its item.
#include <QAction>

#include "ShellSession.h"
#include "SongDescription.h"

namespace {

void layOut(ShellSession& s)
{
    s.loadMusic(44100 * 10);
    s.beatsEvery(0, 22050, 8);
    for (int i = 0; i < 4; ++i)
        s.chart().insert(AddArrowAt, i, 4, 0, 0, 2.0 + i);
    s.chart().normalize();
    s.run(CommandId::Snap8th);
    s.pressKey(Qt::Key_A, Qt::ControlModifier);
}

}  // namespace

TEST(TransformCommands, EachIsOneStepNamedInTheUndoItem)
{
    const std::pair<CommandId, const char*> commands[] = {
        {CommandId::MoveEarlier, "Move Arrows Earlier"}, {CommandId::MoveLater, "Move Arrows Later"},
        {CommandId::Mirror, "Mirror"}, {CommandId::Flip, "Flip"}, {CommandId::MirrorAndFlip, "Mirror Both"},
        {CommandId::ShuffleColumns, "Shuffle Columns"}, {CommandId::QuantizeToSnap, "Quantize to Snap"},
    };
    for (const auto& [command, name] : commands) {
        ShellSession s;
        layOut(s);
        if (command == CommandId::QuantizeToSnap)
            s.chart().currentArrows()[0].beat = 2.3;
        const std::string before = songDescription(s);
        s.run(command);
        // Every command has to change something here, the shuffle with its first seed included, or
        // the undo check below would prove nothing.
        EXPECT_NE(songDescription(s), before) << name;
        EXPECT_EQ(s.action(CommandId::Undo)->text().toStdString(), std::string("Undo ") + name);
        s.run(CommandId::Undo);
        EXPECT_EQ(songDescription(s), before) << name;
    }
}

TEST(TransformCommands, AltWithUpAndDownMoveBySnapStepsAndStopAtTheEdges)
{
    ShellSession s;
    layOut(s);
    s.pressKey(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(s.chart().currentArrows()[0].beat, 2.5);
    // From 2.5 the arrow goes to 2.0, 1.5 and 1.0, the beat of the first marker. With the move
    // down that makes four undo steps.
    s.pressKey(Qt::Key_Up, Qt::AltModifier);
    s.pressKey(Qt::Key_Up, Qt::AltModifier);
    s.pressKey(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(s.chart().currentArrows()[0].beat, 1.0);
    EXPECT_EQ(s.shell->history().steps(), 4);
    const std::string atStart = songDescription(s);
    s.pressKey(Qt::Key_Up, Qt::AltModifier); // beat 0.5 would be before the first marker
    EXPECT_EQ(songDescription(s), atStart);
    // A refused move adds no step, so Undo never has an empty step to take back.
    EXPECT_EQ(s.shell->history().steps(), 4);
    EXPECT_NE(s.services().statusText(0).find("cannot move"), std::string::npos);

    // Without a snap there is no distance to move by, so the key is refused even though there is
    // room below.
    s.run(CommandId::NoSnap);
    s.pressKey(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(songDescription(s), atStart);
    EXPECT_NE(s.services().statusText(0).find("snap"), std::string::npos);
}

TEST(TransformCommands, NothingSelectedIsSaidAndTheShuffleSeedMovesOn)
{
    ShellSession s;
    layOut(s);
    // The same action is read again after the command, so the seed must be updated in the text of
    // the existing item.
    QAction* shuffle = s.action(CommandId::ShuffleColumns);
    EXPECT_EQ(shuffle->text().toStdString(), "Shuffle Columns (Seed 1)");
    s.run(CommandId::ShuffleColumns);
    EXPECT_EQ(shuffle->text().toStdString(), "Shuffle Columns (Seed 2)");

    // The shuffle leaves its arrows selected, so the selection is cleared before the refusal is
    // tried.
    s.run(CommandId::SelectNone);
    const std::string before = songDescription(s);
    s.run(CommandId::Mirror);
    EXPECT_EQ(songDescription(s), before);
    EXPECT_EQ(s.services().statusText(0), "Select some arrows first.");
}
