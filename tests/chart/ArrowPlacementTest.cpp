// SPDX-License-Identifier: GPL-3.0-or-later
// The checks before placing an arrow or an arrow stop, where the arrow lands and its colour,
// and how new stops pair with the ones already there.
#include "support/WorkspaceSession.h"

namespace {

const char* const NoSnap = "I cannot insert an arrow if there is no snap.";
const char* const ArrowBeforeFirst = "I cannot insert an arrow before I see the first beat.";
const char* const ArrowAfterLast = "I cannot insert an arrow after the last beat. Put another beat in first.";
const char* const ArrowOneBeat = "I cannot insert an arrow without at least another beat. Put another beat in first.";
const char* const StopBeforeFirst = "I cannot insert an arrow stop before I see the first beat.";
const char* const StopAfterLast = "I cannot insert an arrow stop after the last beat. Put another beat in first.";
const char* const StopOneBeat =
    "I cannot insert an arrow stop without at least another beat. Put another beat in first.";

// What the command handler does: check, then insert.
bool placeArrow(BeatChart& chart, int column)
{
    if (!chart.canInsertArrow())
        return false;
    chart.insert(InsertArrowHere, column);
    return true;
}
bool placeStop(BeatChart& chart)
{
    if (!chart.canInsertStop())
        return false;
    chart.insert(InsertStopHere);
    return true;
}

}  // namespace

TEST(PlacementChecks, RefusalsComeInOrderWithCaptionError)
{
    struct Case {
        const char* name;
        std::vector<SamplePos> beats;
        uint32_t snap;
        SamplePos position;
        const char* arrowMessage;  // nullptr: placed
        const char* stopMessage;
    };
    const std::vector<Case> cases = {
        {"no snap, no markers", {}, 0, 0, NoSnap, StopBeforeFirst},
        {"no snap, stop still works", {0, 20000}, 0, 5000, NoSnap, nullptr},
        {"no markers", {}, 4, 5000, ArrowBeforeFirst, StopBeforeFirst},
        {"before the first marker", {10000, 20000}, 4, 9999, ArrowBeforeFirst, StopBeforeFirst},
        {"one marker, on it", {10000}, 4, 10000, ArrowOneBeat, StopOneBeat},
        {"one marker, after it", {10000}, 4, 10001, ArrowAfterLast, StopAfterLast},
        {"exactly on the last marker", {0, 20000}, 4, 20000, nullptr, nullptr},
        {"one sample after the last marker", {0, 20000}, 4, 20001, ArrowAfterLast, StopAfterLast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkspaceSession song(100000);
        song.beatsAt(c.beats);
        song.music().setSnap(static_cast<int32_t>(c.snap), false);
        song.moveTo(c.position);
        WindowServices* services = &song.window();

        services->clearMessages();
        EXPECT_EQ(placeArrow(song.chart(), 0), c.arrowMessage == nullptr);
        if (c.arrowMessage) {
            ASSERT_EQ(services->messages().size(), 1u);
            EXPECT_EQ(services->messages()[0].text, c.arrowMessage);
            EXPECT_EQ(services->messages()[0].caption, "Error");
            EXPECT_TRUE(song.chart().currentArrows().empty());
        }

        services->clearMessages();
        const size_t stopsBefore = song.chart().stops.size();
        EXPECT_EQ(placeStop(song.chart()), c.stopMessage == nullptr);
        if (c.stopMessage) {
            ASSERT_EQ(services->messages().size(), 1u);
            EXPECT_EQ(services->messages()[0].text, c.stopMessage);
            EXPECT_EQ(services->messages()[0].caption, "Error");
            EXPECT_EQ(song.chart().stops.size(), stopsBefore);
        }
    }
}

TEST(ArrowPlacement, LandsOnTheNearestGridPointWithItsColour)
{
    struct Case {
        uint32_t snap;
        SamplePos position;
        double beat;
        int colour;
    };
    // Markers every 10000 samples from 0 to 50000: beat 3 at 20000, beat 4 at 30000.
    const std::vector<Case> cases = {
        {4, 23000, 3.25, 3},  // 30 % of the way: the 16th before, yellow
        {4, 24500, 3.5, 1},   // 45 %: the half beat, blue
        {4, 25000, 3.5, 1},
        {4, 26250, 3.75, 3},  // halfway between grid points goes to the later one
        {6, 25000, 3.5, 1},   // 24th grid: point 3
        {6, 23333, 3.0 + 2.0 / 6, 2},  // point 2
        {6, 21667, 3.0 + 1.0 / 6, 4},  // point 1
        {1, 26000, 4.0, 0},
        {16, 50000, 6.0, 0},  // exactly on the last marker: its beat number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.snap) + " at " + std::to_string(c.position));
        WorkspaceSession song(100000);
        song.beatsAt({0, 10000, 20000, 30000, 40000, 50000});
        song.music().setSnap(static_cast<int32_t>(c.snap), false);
        song.moveTo(c.position);
        ASSERT_TRUE(placeArrow(song.chart(), 2));
        ASSERT_EQ(song.chart().currentArrows().size(), 1u);
        const ChartObject& arrow = song.chart().currentArrows()[0];
        EXPECT_NEAR(arrow.beat, c.beat, 1e-9);
        EXPECT_EQ(arrow.snapColour, c.colour);
        EXPECT_EQ(arrow.column, 2);
        EXPECT_EQ(arrow.left, 392);
        EXPECT_EQ(arrow.right, 456);
        // The music does not move.
        EXPECT_EQ(song.music().position(), c.position);
    }
}

TEST(ArrowPlacement, RecordGeometryAndColumnsOutOfRange)
{
    WorkspaceSession song(100000);
    song.beatsAt({0, 51200, 100000});
    song.music().setSnap(1, false);
    song.moveTo(0);
    song.chart().setLayerShown(ObjectKind::Arrow, false);
    // Columns outside 0..3 are Right.
    for (int column : {0, 1, 2, 3, -1, 4, 99})
        ASSERT_TRUE(placeArrow(song.chart(), column));
    std::vector<std::pair<int, int>> lanes;
    for (const ChartObject& arrow : song.chart().currentArrows())
        lanes.emplace_back(arrow.left, arrow.right);
    // The three out-of-range placements land on one beat and column as the 3: one is kept.
    EXPECT_EQ(lanes, (std::vector<std::pair<int, int>>{{252, 316}, {322, 386}, {392, 456}, {462, 526}}));
    const ChartObject& first = song.chart().currentArrows()[0];
    EXPECT_EQ(first.top, song.zoom().cursorRow - 32);
    EXPECT_EQ(first.bottom, song.zoom().cursorRow + 32);
    EXPECT_EQ(first.pickPriority, 5);
    EXPECT_TRUE(first.visible);
    EXPECT_TRUE(song.chart().layerShown(ObjectKind::Arrow));

    // The reader's arrow one beat later sits one beat (51200 samples, 100 rows at 512) lower.
    song.chart().insert(AddArrowAt, 0, 64, 0, 0, 2.0);
    const ChartObject& read = song.chart().currentArrows().back();
    EXPECT_EQ(read.top, song.zoom().cursorRow + 51200 / song.zoom().samplesPerPixel() - 32);
}

TEST(ArrowPlacement, ArrowsGoToTheCurrentDifficultyOnly)
{
    WorkspaceSession song(100000);
    song.beatsAt({0, 20000, 40000});
    song.music().setSnap(4, false);
    song.moveTo(20000);
    song.chart().setDifficulty(2);
    ASSERT_TRUE(placeArrow(song.chart(), 1));
    for (int slot = 0; slot < DifficultySlotCount; ++slot)
        EXPECT_EQ(song.chart().arrows[slot].size(), slot == 2 ? 1u : 0u) << slot;
    EXPECT_EQ(song.chart().difficulty(), 2);
}

TEST(ArrowPlacement, ReaderArrowsTakeTheMeasuresGrid)
{
    WorkspaceSession song(100000);
    song.beatsAt({0, 20000, 40000});
    // rows / 4 points per beat: 16 rows give a 16th grid, 192 rows a 48th grid.
    EXPECT_EQ(song.chart().insert(AddArrowAt, 0, 16, 3, 0, 1.25), 1);
    EXPECT_EQ(song.chart().insert(AddArrowAt, 1, 192, 3, 0, 1.0 + 8.0 / 48), 2);
    EXPECT_EQ(song.chart().insert(AddArrowAt, 1, 192, 3, 0, 1.0 + 1.0 / 48), 3);
    EXPECT_EQ(song.chart().arrows[3][0].snapColour, 3);
    EXPECT_EQ(song.chart().arrows[3][1].snapColour, 4);
    EXPECT_EQ(song.chart().arrows[3][2].snapColour, 7);
    // A slot outside the chart slots is refused rather than written out of bounds.
    EXPECT_EQ(song.chart().insert(AddArrowAt, 0, 16, DifficultySlotCount, 0, 1.0), -1);
    EXPECT_EQ(song.chart().insert(AddArrowAt, 0, 16, -1, 0, 1.0), -1);
}

TEST(StopPlacement, NewStopsPairWithTheOnesThere)
{
    struct Case {
        const char* name;
        std::vector<SamplePos> existing;  // start, end pairs
        SamplePos position;
        std::vector<SamplePos> expected;
    };
    const std::vector<Case> cases = {
        {"plain", {}, 3000, {3000, 13000}},
        // The end lies after the last marker and goes; the start, now last of an odd count, too.
        {"less than 10000 before the last marker", {}, 15000, {}},
        {"on the last marker", {}, 20000, {}},
        {"beside an earlier stop", {1000, 5000}, 15000, {1000, 5000}},
        // Ends pair by position: 1000, 2000, 5000, 12000.
        {"inside a stop", {1000, 5000}, 2000, {1000, 2000, 5000, 12000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkspaceSession song(100000);
        song.beatsAt({0, 20000});
        for (size_t i = 0; i + 1 < c.existing.size(); i += 2)
            song.stopAt(c.existing[i], c.existing[i + 1]);
        song.moveTo(c.position);
        ASSERT_TRUE(placeStop(song.chart()));
        EXPECT_EQ(song.positions(song.chart().stops), c.expected);
        EXPECT_TRUE(song.chart().layerShown(ObjectKind::ArrowStop));
    }
}

TEST(StopPlacement, StopRecords)
{
    WorkspaceSession song(100000);
    song.beatsAt({0, 51200});
    song.moveTo(0);
    EXPECT_EQ(song.chart().insert(InsertStopHere), 2);
    const ChartObject& start = song.chart().stops[0];
    const ChartObject& end = song.chart().stops[1];
    EXPECT_EQ(start.kind, static_cast<int32_t>(ObjectKind::ArrowStop));
    EXPECT_EQ(std::make_tuple(start.column, start.red, start.green, start.blue), std::make_tuple(0, 255, 0, 0));
    EXPECT_EQ(std::make_tuple(end.column, end.red, end.green, end.blue), std::make_tuple(1, 0, 255, 0));
    EXPECT_EQ(std::make_tuple(start.left, start.right, start.pickPriority), std::make_tuple(90, 710, 3));
    EXPECT_EQ(start.top, song.zoom().cursorRow - 3);
    // 10000 samples later, at 512 samples per pixel: trunc(10000 / 512) = 19 rows lower.
    EXPECT_EQ(end.top, song.zoom().cursorRow + 19 - 3);
}
