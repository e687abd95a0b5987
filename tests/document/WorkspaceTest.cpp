// SPDX-License-Identifier: GPL-3.0-or-later
// The workspace builds its objects in a fixed order (each may rely on those before it, and the
// window services come first) and hands each its collaborators; two workspaces live side by side.
#include <gtest/gtest.h>

#include <memory>

#include "support/WorkspaceSession.h"

TEST(Workspace, MembersAreBuiltInTheirOrder)
{
    // Members are built in declaration order, which is their address order, and go in reverse.
    auto workspace = std::make_unique<Workspace>();
    const void* order[] = {
        &workspace->windowServices, &workspace->shellState, &workspace->songInfo,   &workspace->transport,
        &workspace->musicPlayer,    &workspace->frameTimer, &workspace->statusBar,  &workspace->positionBar,
        &workspace->smFile,         &workspace->zoomView,   &workspace->chartHost,  &workspace->beatChart,
    };
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(order[i - 1], order[i]) << "member " << i;
}

TEST(Workspace, StartUpSetsTheStartValues)
{
    WorkspaceSession session;
    const Workspace& workspace = *session.workspace;
    EXPECT_EQ(workspace.windowServices.statusText(0), "Varnock Studio 0.24");
    EXPECT_EQ(workspace.musicPlayer.timeFormat, TimeFormat::Normal);
    EXPECT_EQ(workspace.musicPlayer.snapDivisions(), 0u);
    EXPECT_FALSE(workspace.musicPlayer.isMuted());
    EXPECT_FALSE(workspace.zoomView.showWaveform);
    EXPECT_TRUE(workspace.zoomView.creepingCursor());
    EXPECT_FALSE(workspace.beatChart.layerShown(ObjectKind::Beat));
    EXPECT_FALSE(workspace.beatChart.layerShown(ObjectKind::ArrowStop));
    EXPECT_FALSE(workspace.beatChart.layerShown(ObjectKind::Arrow));
    EXPECT_EQ(workspace.beatChart.difficulty(), 0);
    EXPECT_FALSE(workspace.shellState.songPathKnown);
    // The four screen elements, in creation order, the position bar from its own rectangle.
    const BeatChart& chart = workspace.beatChart;
    ASSERT_EQ(chart.overlays.size(), 4u);
    EXPECT_EQ(chart.overlays[0].kind, static_cast<int32_t>(ObjectKind::PositionBarArea));
    EXPECT_EQ(chart.overlays[0].left, 773);
    EXPECT_EQ(chart.overlays[0].right, 793);
    EXPECT_EQ(chart.overlays[0].bottom, 522);
    EXPECT_EQ(chart.overlays[1].kind, static_cast<int32_t>(ObjectKind::CursorLine));
    EXPECT_FALSE(chart.overlays[1].visible); // the waveform starts hidden
    EXPECT_EQ(chart.overlays[2].kind, static_cast<int32_t>(ObjectKind::WaveformArea));
    EXPECT_EQ(chart.overlays[3].kind, static_cast<int32_t>(ObjectKind::TargetRow));
    EXPECT_EQ(chart.overlays[3].top, 100 - 32);
}

TEST(Workspace, TwoSongsLiveSideBySideWithoutSharingAnything)
{
    // Each workspace's objects talk to their own collaborators: music, chart, title and messages.
    WorkspaceSession first(44100 * 4);
    WorkspaceSession second(44100 * 2);
    first.song(4, 60.0);
    second.song(2, 120.0);
    EXPECT_EQ(first.music().length(), 44100 * 4);
    EXPECT_EQ(second.music().length(), 44100 * 2);
    // Beat 2 is one second in at 60 BPM and half a second in at 120 BPM.
    EXPECT_EQ(first.chart().beatToSample(2.0), 44100);
    EXPECT_EQ(second.chart().beatToSample(2.0), 22050);
    second.chart().insert(MarkNextBeat); // two markers: refused nowhere, placed in the second only
    EXPECT_EQ(first.chart().beats.size(), 4u);
    EXPECT_EQ(second.chart().beats.size(), 3u);
    first.music().loadMusic(first.dir.file("song.wav"), "First");
    EXPECT_EQ(first.window().title(), "Varnock Studio - [First]");
    EXPECT_NE(second.window().title(), first.window().title());
    first.chart().insert(MarkNextBeat); // no markers after the reload: refused in the first only
    EXPECT_EQ(first.messageTexts().size(), 1u);
    EXPECT_TRUE(second.messageTexts().empty());
}
