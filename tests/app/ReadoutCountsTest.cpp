// SPDX-License-Identifier: GPL-3.0-or-later
// The read-out counts the current chart's notes only when its arrows may have changed: after
// every edit, undo and redo, and switch of difficulty, its counts are those of the arrows shown.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ShellSession.h"
#include "chart/NoteCounts.h"
#include "render/ChartReadoutLayer.h"

namespace {

// Runs named actions in order on one session, comparing after each the text of a single long-lived
// read-out with text built from a fresh count of the chart's arrows. Each action starts from what
// the one before left, so moving or dropping one can change those after it. Half a second at 44100
// Hz, the step puts 40 markers at 0 to 859950, within the music.
constexpr SamplePos Step = 22050;

std::string countsOf(const BeatChart& chart)
{
    const NoteCounts counts = countNotes(chart.currentArrows());
    return "Taps " + std::to_string(counts.taps) + "  Jumps " + std::to_string(counts.jumps) + " / Holds " +
           std::to_string(counts.holds) + "  Rolls " + std::to_string(counts.rolls);
}

}  // namespace

TEST(ReadoutCounts, FollowEditsUndoRedoAndTheDifficultyShown)
{
    ShellSession s;
    s.loadMusic(44100 * 30);
    s.beatsEvery(0, Step, 40);
    s.chart().insert(AddArrowAt, 0, 4, 0, 0, 2.0);
    s.chart().insert(AddArrowAt, 2, 4, 0, 0, 3.0);
    s.chart().normalize();
    s.run(CommandId::Snap4th);
    ChartReadoutLayer readout(s.renderer(), s.chart(), s.workspace->smFile, s.workspace->viewLayout);
    const auto shown = [&] { return readout.lines()[1] + " / " + readout.lines()[2]; };
    // A literal, so the starting counts and the wording are checked once without countsOf.
    EXPECT_EQ(shown(), "Taps 2  Jumps 0 / Holds 0  Rolls 0");

    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"insert an arrow beside one", [&] { s.music().seek(static_cast<uint32_t>(2 * Step)); s.run(CommandId::RightArrow); }},
        {"undo", [&] { s.run(CommandId::Undo); }},
        {"redo", [&] { s.run(CommandId::Redo); }},
        {"a hold placed", [&] {
             // The note spans markers 6 to 8, samples 132300 to 176400; the roll action then seeks
             // to marker 7, at 154350, inside it.
             s.music().seek(static_cast<uint32_t>(6 * Step));
             s.chart().placeNote(1, NoteKind::Tap);
             s.music().seek(static_cast<uint32_t>(8 * Step));
             s.chart().stretchLastNote(1);
         }},
        {"it becomes a roll", [&] { s.music().seek(static_cast<uint32_t>(7 * Step)); s.chart().toggleRoll(1); }},
        {"undo", [&] { s.run(CommandId::Undo); }},
        {"delete the selection", [&] { s.chart().currentArrows()[0].selected = true; s.run(CommandId::Delete); }},
        {"another difficulty", [&] { s.run(CommandId::SingleMedium); }},
        {"an arrow there", [&] { s.run(CommandId::LeftArrow); }},
        {"back", [&] { s.run(CommandId::SingleEasy); }},
        {"undo", [&] { s.run(CommandId::Undo); }},
        {"undo", [&] { s.run(CommandId::Undo); }},
    };
    // Both compared texts come from the same chart, so actions that did nothing would still pass;
    // the distinct texts gathered here rule that out.
    std::set<std::string> seen;
    for (const auto& [name, act] : steps) {
        SCOPED_TRACE(name);
        act();
        EXPECT_EQ(shown(), countsOf(s.chart()));
        // The text must be right both before and after a frame.
        s.shell->painter().frameTick();
        EXPECT_EQ(shown(), countsOf(s.chart()));
        seen.insert(shown());
    }
    // The steps did change the counts.
    EXPECT_GE(seen.size(), 4u);
}
