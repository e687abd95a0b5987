// SPDX-License-Identifier: GPL-3.0-or-later
// Mark Beat Here, Mark Next Beat, the opcode results, and which operations count as edits.
#include "support/WorkspaceSession.h"

#include <functional>

// For the marker commands insert returns how many markers the chart holds afterwards, so the
// second call gives 1 again: a position that already has a marker takes no second one.
TEST(MarkBeat, TwiceAtOnePositionLeavesOneMarker)
{
    WorkspaceSession song(100000);
    song.moveTo(30000);
    EXPECT_EQ(song.chart().insert(MarkBeatHere), 1);
    EXPECT_EQ(song.chart().insert(MarkBeatHere), 1);
    ASSERT_EQ(song.positions(song.chart().beats), (std::vector<SamplePos>{30000}));
    const ChartObject& marker = song.chart().beats[0];
    // Created on the cursor row, since it sits at the position; the beat layer is switched on.
    EXPECT_EQ(marker.top, song.zoom().cursorRow - 3);
    // Three rows either side of the cursor row make the marker six rows high with the position at
    // its middle.
    EXPECT_EQ(marker.bottom, song.zoom().cursorRow + 3);
    EXPECT_FALSE(marker.selected);
    EXPECT_TRUE(song.chart().layerShown(ObjectKind::Beat));
}

TEST(MarkBeat, WithoutMusicOneMarkerAtZero)
{
    // A session built without a length has no music, so there is no position to move to and both
    // marks land on sample 0, where the second is a duplicate.
    WorkspaceSession session;
    BeatChart* chart = &session.chart();
    chart->insert(MarkBeatHere);
    chart->insert(MarkBeatHere);
    EXPECT_EQ(WorkspaceSession::positions(chart->beats), (std::vector<SamplePos>{0}));
}

TEST(MarkBeat, CreatingAMarkerShowsHiddenOnes)
{
    WorkspaceSession song(100000);
    song.beatsAt({1000});
    song.chart().setLayerShown(ObjectKind::Beat, false);
    // Proves that hiding reached the marker itself. Without this check the expectations below
    // could pass on a marker that was never hidden.
    ASSERT_FALSE(song.chart().beats[0].visible);
    song.chart().insert(AddBeatAt, 2000);
    EXPECT_TRUE(song.chart().beats[0].visible);
    EXPECT_TRUE(song.chart().beats[1].visible);
}

TEST(MarkNextBeat, ContinuesTheLastIntervalSelectedAndMovesTheMusic)
{
    WorkspaceSession song(100000);
    song.beatsAt({0, 22050});
    // Sample 500 lies on no marker, which shows that the new beat is measured from the last marker
    // and not from the cursor: 22050 + (22050 - 0) = 44100.
    song.moveTo(500);

    EXPECT_EQ(song.chart().insert(MarkNextBeat), 3);
    EXPECT_EQ(song.positions(song.chart().beats), (std::vector<SamplePos>{0, 22050, 44100}));
    EXPECT_EQ(song.music().position(), 44100);
    EXPECT_EQ(song.chart().beats[2].top, song.zoom().cursorRow - 3);

    // The interval is now taken from the marker just added: 44100 + (44100 - 22050) = 66150.
    EXPECT_EQ(song.chart().insert(MarkNextBeat), 4);
    EXPECT_EQ(song.positions(song.chart().beats), (std::vector<SamplePos>{0, 22050, 44100, 66150}));
    EXPECT_EQ(song.music().position(), 66150);
    // Each added marker stays selected, ready for the advanced autofill.
    EXPECT_EQ(song.selection(song.chart().beats), (std::vector<bool>{false, false, true, true}));
}

TEST(MarkNextBeat, BeyondTheEndAddsNothingAndKeepsThePosition)
{
    WorkspaceSession song(100000);
    song.beatsAt({0, 60000});
    song.moveTo(5000);
    const uint64_t edits = song.chart().contentEdits;
    // A refused insert still returns the marker count, here the unchanged 2, so the caller can't
    // tell a refusal from the result alone.
    EXPECT_EQ(song.chart().insert(MarkNextBeat), 2);  // 120000 lies past the end
    EXPECT_EQ(song.positions(song.chart().beats), (std::vector<SamplePos>{0, 60000}));
    EXPECT_EQ(song.music().position(), 5000);
    EXPECT_EQ(song.chart().contentEdits, edits);
}

TEST(MarkNextBeat, RefusedWithFewerThanTwoMarkers)
{
    WorkspaceSession song(100000);
    // The first pass runs with no marker and the second with the one that the end of the loop body
    // puts in. The expected result is the pass number itself, since nothing is added.
    for (int markers = 0; markers < 2; ++markers) {
        SCOPED_TRACE(markers);
        // The box from the first pass would otherwise still be in the list, and the count of
        // exactly one would fail in the second.
        song.window().clearMessages();
        EXPECT_EQ(song.chart().insert(MarkNextBeat), markers);
        ASSERT_EQ(song.window().messages().size(), 1u);
        const MessageRecord& box = song.window().messages()[0];
        EXPECT_EQ(box.text, "I can only insert the next beat if there are two or more beats defined.");
        EXPECT_EQ(box.caption, "Error");  // no caption of its own
        EXPECT_EQ(song.chart().beats.size(), static_cast<size_t>(markers));
        song.beatsAt({1000});
    }
}

TEST(Insert, UnknownOpcodesCreateNothing)
{
    WorkspaceSession song(100000);
    // Positions, a column and a beat are all passed, so a marker, stop or arrow created by mistake
    // would have values to show up with. The result -1 can't be confused with an empty chart's
    // count of 0.
    for (int op : {-1, 11, 12, 1000}) {
        EXPECT_EQ(song.chart().insert(op, 5000, 6000, 0, 0, 2.0), -1) << op;
    }
    EXPECT_TRUE(song.chart().beats.empty());
    EXPECT_TRUE(song.chart().stops.empty());
    EXPECT_TRUE(song.chart().currentArrows().empty());
}

TEST(Insert, ReaderOpcodesAreNotEditsButUserCommandsAre)
{
    // The two flags say whether each edit counter must rise. Arrow changes raise only the content
    // counter, while marker and stop commands raise both; no row expects timing to rise without
    // content.
    struct Case {
        const char* name;
        std::function<void(BeatChart&)> run;
        bool content;
        bool timing;
    };
    const std::vector<Case> cases = {
        {"AddBeatAt", [](BeatChart& c) { c.insert(AddBeatAt, 70000); }, false, false},
        {"AddStopAt", [](BeatChart& c) { c.insert(AddStopAt, 1000, 2000); }, false, false},
        {"AddArrowAt", [](BeatChart& c) { c.insert(AddArrowAt, 0, 16, 0, 0, 1.5); }, false, false},
        {"MarkBeatHere", [](BeatChart& c) { c.insert(MarkBeatHere); }, true, true},
        {"MarkNextBeat", [](BeatChart& c) { c.insert(MarkNextBeat); }, true, true},
        {"InsertStopHere", [](BeatChart& c) { c.insert(InsertStopHere); }, true, true},
        {"InsertArrowHere", [](BeatChart& c) { c.insert(InsertArrowHere, 1); }, true, false},
        {"fillBeatsEvenly", [](BeatChart& c) { c.fillBeatsEvenly(120, 0); }, true, true},
        {"fillBetweenSelected", [](BeatChart& c) { c.setSelection(true, false); c.fillBetweenSelected(1); }, true, true},
        {"selection only", [](BeatChart& c) { c.setSelection(true, false); c.setSelection(false, true); }, false, false},
        {"delete an arrow", [](BeatChart& c) { c.currentArrows()[0].selected = true; c.deleteSelected(); }, true, false},
        {"delete a marker", [](BeatChart& c) { c.beats[0].selected = true; c.deleteSelected(); }, true, true},
        {"delete nothing", [](BeatChart& c) { c.deleteSelected(); }, false, false},
    };
    // Each row gets its own session, because the commands change markers, arrows and selection
    // that the next row relies on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkspaceSession song(100000);
        // Three markers satisfy the two that MarkNextBeat needs, and its next beat, 40000 + 20000
        // = 60000, still fits in the music. The arrow added next is the one that the arrow
        // deletion row selects by index 0.
        song.beatsAt({0, 20000, 40000});
        song.arrowAt(0, 2.0);
        song.music().setSnap(4, false);
        // Halfway between the first two markers, so MarkBeatHere has a free position; on a marker
        // it would add nothing.
        song.moveTo(10000);
        // Read after the setup, so that only what the command itself does is measured.
        const uint64_t content = song.chart().contentEdits;
        const uint64_t timing = song.chart().timingEdits;
        c.run(song.chart());
        // Only a rise is compared, not its size, which leaves a command free to count more than
        // one step.
        EXPECT_EQ(song.chart().contentEdits > content, c.content);
        EXPECT_EQ(song.chart().timingEdits > timing, c.timing);
    }
}
