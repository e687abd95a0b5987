// SPDX-License-Identifier: GPL-3.0-or-later
// What one step keeps: only the changed stretch of each list, and a refusal when the chart no
// longer holds what the step expects.
#include "app/undo/SongState.h"
#include "support/WorkspaceSession.h"

TEST(SongState, AStepKeepsOnlyTheStretchThatChanged)
{
    WorkspaceSession s(44100 * 60);
    s.song(100, 120.0);
    for (int i = 0; i < 200; ++i)
        s.arrowAt(i % 4, 1.0 + i * 0.25);
    const SongState before = SongState::capture(s.chart(), s.info());

    s.chart().currentArrows()[57].selected = true;
    s.chart().deleteSelected();
    s.moveTo(22050 * 40);
    s.chart().insert(MarkBeatHere); // on an existing marker: nothing changes but the counters
    SongChange change = changeSince(before, s.chart(), s.info());
    ASSERT_EQ(change.lists.size(), 1u);
    EXPECT_EQ(change.lists[0].list, 2);
    EXPECT_EQ(change.lists[0].at, 57u);
    EXPECT_EQ(change.lists[0].before.size(), 1u);
    EXPECT_TRUE(change.lists[0].after.empty());
    EXPECT_LT(change.bytes(), 1000u);
    EXPECT_FALSE(change.empty());

    ASSERT_TRUE(applyChange(change, true, s.chart(), s.info()));
    EXPECT_EQ(s.chart().currentArrows().size(), 200u);
    EXPECT_EQ(s.chart().contentEdits, before.contentEdits);
    // Applied twice, the stretch is not where the step expects it: refused, nothing touched.
    s.chart().currentArrows()[57].column = (s.chart().currentArrows()[57].column + 1) % 4;
    const std::vector<std::string> arrows = s.arrows();
    EXPECT_FALSE(applyChange(change, true, s.chart(), s.info()));
    EXPECT_EQ(s.arrows(), arrows);
}

TEST(SongState, ASelectionOrAViewChangeIsNoChange)
{
    WorkspaceSession s(44100 * 10);
    s.song(8, 120.0);
    s.arrowAt(1, 2.0);
    const SongState before = SongState::capture(s.chart(), s.info());
    s.chart().setSelection(true, false);
    s.chart().setLayerShown(ObjectKind::Beat, false);
    s.chart().beats[2].top += 40;
    EXPECT_TRUE(changeSince(before, s.chart(), s.info()).empty());
}
