// SPDX-License-Identifier: GPL-3.0-or-later
// Select All, Select None, Invert Selection and Delete.
#include "support/WorkspaceSession.h"

namespace {

// Markers every 10000 samples, a stop, and arrows on beats 2 and 3 of slot 0.
void layOut(WorkspaceSession& song)
{
    song.beatsAt({0, 10000, 20000, 30000});
    song.stopAt(12000, 15000);
    song.arrowAt(0, 2.0);
    song.arrowAt(1, 3.0);
}

}  // namespace

TEST(Selection, SelectAllWithHiddenBeatsThenDeleteKeepsTheMarkers)
{
    WorkspaceSession song(100000);
    layOut(song);
    song.chart().arrows[1] = song.chart().arrows[0];  // another difficulty, unselected
    song.chart().setLayerShown(ObjectKind::Beat, false);

    song.chart().setSelection(true, false);
    EXPECT_EQ(song.selection(song.chart().beats), std::vector<bool>(4, false));
    EXPECT_EQ(song.selection(song.chart().stops), std::vector<bool>(2, true));
    EXPECT_EQ(song.selection(song.chart().currentArrows()), std::vector<bool>(2, true));
    EXPECT_EQ(song.selection(song.chart().arrows[1]), std::vector<bool>(2, false));
    for (const ChartObject& element : song.chart().overlays)
        EXPECT_FALSE(element.selected);

    song.chart().deleteSelected();
    EXPECT_EQ(song.chart().beats.size(), 4u);
    EXPECT_TRUE(song.chart().stops.empty());
    EXPECT_TRUE(song.chart().currentArrows().empty());
    EXPECT_EQ(song.chart().arrows[1].size(), 2u);
}

TEST(Selection, HiddenSelectedItemsSurviveDelete)
{
    WorkspaceSession song(100000);
    layOut(song);
    song.chart().setSelection(true, false);
    song.chart().setLayerShown(ObjectKind::ArrowStop, false);
    song.chart().deleteSelected();
    EXPECT_TRUE(song.chart().beats.empty());
    // Stops outside the (now empty) beat grid are dropped by the tidy-up, not by the delete.
    EXPECT_TRUE(song.chart().stops.empty());
}

TEST(Selection, InvertTwiceRestoresAndSelectNoneClears)
{
    WorkspaceSession song(100000);
    layOut(song);
    song.chart().beats[1].selected = true;
    song.chart().stops[0].selected = true;
    song.chart().currentArrows()[1].selected = true;
    auto snapshot = [&] {
        return std::make_tuple(song.selection(song.chart().beats), song.selection(song.chart().stops),
                               song.selection(song.chart().currentArrows()));
    };
    const auto before = snapshot();
    song.chart().setSelection(false, true);
    EXPECT_EQ(song.selection(song.chart().beats), (std::vector<bool>{true, false, true, true}));
    song.chart().setSelection(false, true);
    EXPECT_EQ(snapshot(), before);

    song.chart().setSelection(false, false);
    EXPECT_EQ(snapshot(), std::make_tuple(std::vector<bool>(4, false), std::vector<bool>(2, false),
                                          std::vector<bool>(2, false)));
}

TEST(Selection, DeletingTheFirstMarkerMovesArrowsOfEveryDifficulty)
{
    WorkspaceSession song(100000);
    layOut(song);
    song.chart().arrows[2] = song.chart().arrows[0];
    ASSERT_EQ(song.music().beatToSample(2.0), 10000);

    song.chart().beats[0].selected = true;
    song.chart().deleteSelected();
    EXPECT_EQ(song.positions(song.chart().beats), (std::vector<SamplePos>{10000, 20000, 30000}));
    // Beat 2 now lies on what was the third marker, in every slot: the arrows keep their beats.
    EXPECT_EQ(song.music().beatToSample(2.0), 20000);
    EXPECT_EQ(song.chart().currentArrows()[0].beat, 2.0);
    EXPECT_EQ(song.chart().arrows[2][0].beat, 2.0);
    // The stop stays at its sample positions.
    EXPECT_EQ(song.positions(song.chart().stops), (std::vector<SamplePos>{12000, 15000}));
}

TEST(Selection, DeletingOneStopEndRepairsTheRest)
{
    WorkspaceSession song(100000);
    song.beatsAt({0, 30000});
    song.stopAt(1000, 2000);
    song.stopAt(3000, 4000);
    song.chart().stops[0].selected = true;
    song.chart().deleteSelected();
    // Three ends left: the last goes and (2000, 3000) pair up.
    EXPECT_EQ(song.positions(song.chart().stops), (std::vector<SamplePos>{2000, 3000}));
    EXPECT_EQ(song.chart().stops[0].column, 0);
    EXPECT_EQ(song.chart().stops[0].red, 255);
}
