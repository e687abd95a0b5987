// SPDX-License-Identifier: GPL-3.0-or-later
// The left mouse button on the edit view. The chart starts at position 0 with the cursor on row
// 100 at 512 samples per pixel, so a marker at 51200 x k samples lies on row 100 + 100 x k.
// Loading the music shows the arrow layer, so the target row (x 252..526, rows 68..132) can be
// picked; the waveform area (x 100..700) always can, so empty space lies at x 700..710 beside the
// markers or right of them.
#include "support/WorkspaceSession.h"

#include <functional>

namespace {

constexpr SamplePos Row200 = 51200;
constexpr SamplePos Row300 = 102400;
constexpr SamplePos Row400 = 153600;

struct MouseSession : WorkspaceSession {
    MouseSession() : WorkspaceSession(300000)
    {
        EXPECT_EQ(zoom().samplesPerPixel(), 512);
        EXPECT_EQ(zoom().cursorRow, 100);
    }
    // Windows sends a move before a press at a new place; the press uses the last move.
    void press(int x, int y, bool additive = false)
    {
        chart().onMouseMove(x, y);
        chart().onMouseDown(additive);
    }
    void click(int x, int y, bool additive = false)
    {
        press(x, y, additive);
        chart().onMouseUp();
    }
    void showWaveform()
    {
        chart().setKindVisible(static_cast<int32_t>(ObjectKind::CursorLine), true);
        chart().setKindVisible(static_cast<int32_t>(ObjectKind::WaveformArea), true);
    }
    ChartObject& element(ObjectKind kind) { return *chart().overlay(kind); }
};

}  // namespace

TEST(MousePicking, HighestPriorityVisibleObjectWins)
{
    struct Case {
        const char* name;
        std::function<void(MouseSession&)> setUp;
        int x, y;
        ObjectKind expected;  // or -1 for nothing
        bool nothing = false;
    };
    const std::vector<Case> cases = {
        {"arrow over marker", [](MouseSession& s) { s.beatsAt({0, Row200, Row300}); s.arrowAt(0, 2.0); },
         280, 200, ObjectKind::Arrow},
        {"marker over cursor line",
         [](MouseSession& s) { s.beatsAt({0, Row200}); s.showWaveform(); }, 600, 100, ObjectKind::Beat},
        {"cursor line over waveform", [](MouseSession& s) { s.showWaveform(); }, 600, 101, ObjectKind::CursorLine},
        {"target row over marker and cursor line",
         [](MouseSession& s) { s.beatsAt({0, Row200}); s.showWaveform(); }, 300, 100, ObjectKind::TargetRow},
        {"stop end over marker",
         [](MouseSession& s) { s.beatsAt({0, Row200, Row300}); s.stopAt(Row200, Row300); }, 600, 200,
         ObjectKind::ArrowStop},
        {"waveform area under a marker's edge", [](MouseSession& s) { s.beatsAt({0, Row200}); }, 600, 197,
         ObjectKind::WaveformArea},
        {"marker beside the waveform area", [](MouseSession& s) { s.beatsAt({0, Row200}); }, 705, 200, ObjectKind::Beat},
        {"right of the markers", [](MouseSession& s) { s.beatsAt({0, Row200}); }, 750, 200, ObjectKind::Beat, true},
        {"on the rectangle's edge", [](MouseSession& s) { s.beatsAt({0, Row200}); }, 705, 197, ObjectKind::Beat, true},
        {"hidden marker", [](MouseSession& s) { s.beatsAt({0, Row200}); s.chart().setLayerShown(ObjectKind::Beat, false); },
         705, 200, ObjectKind::Beat, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseSession song;
        c.setUp(song);
        song.press(c.x, c.y);
        EXPECT_EQ(song.chart().grabbedKind, c.nothing ? -1 : static_cast<int32_t>(c.expected));
        EXPECT_EQ(song.chart().grabbedIndex == -1, c.nothing);
        EXPECT_TRUE(song.chart().dragging);
    }
}

TEST(MousePress, SelectionRulesByKindAndCtrl)
{
    MouseSession song;
    song.beatsAt({0, Row200, Row300, Row400});
    song.stopAt(Row200 + 5120, Row300 + 5120);  // rows 210 and 310
    song.arrowAt(0, 2.0);                         // row 200, x 252..316
    song.arrowAt(1, 3.0);                         // row 300, x 322..386
    std::vector<ChartObject>& beats = song.chart().beats;
    std::vector<ChartObject>& stops = song.chart().stops;
    std::vector<ChartObject>& arrows = song.chart().currentArrows();
    auto selectAll = [&] { song.chart().setSelection(true, false); };

    // An unselected marker: the other markers and the arrows go, stop ends stay.
    selectAll();
    beats[2].selected = false;
    song.click(600, 300);
    EXPECT_EQ(song.selection(beats), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(song.selection(stops), (std::vector<bool>{true, true}));
    EXPECT_EQ(song.selection(arrows), (std::vector<bool>{false, false}));

    // An already selected marker keeps the others, so a group can be dragged.
    selectAll();
    song.click(600, 400);
    EXPECT_EQ(song.selection(beats), std::vector<bool>(4, true));

    // An unselected stop end deselects only the other stop ends.
    selectAll();
    stops[1].selected = false;
    song.click(600, 310);
    EXPECT_EQ(song.selection(stops), (std::vector<bool>{false, true}));
    EXPECT_EQ(song.selection(beats), std::vector<bool>(4, true));
    EXPECT_EQ(song.selection(arrows), std::vector<bool>(2, true));

    // Ctrl: an arrow flips, a selected marker or stop end stays selected.
    selectAll();
    song.click(280, 200, true);
    EXPECT_EQ(song.selection(arrows), (std::vector<bool>{false, true}));
    song.click(280, 200, true);
    EXPECT_EQ(song.selection(arrows), (std::vector<bool>{true, true}));
    song.click(600, 100, true);
    song.click(600, 210, true);
    EXPECT_TRUE(beats[0].selected);
    EXPECT_TRUE(stops[0].selected);

    // An unselected arrow without Ctrl: the other arrows and the markers go.
    selectAll();
    arrows[1].selected = false;
    song.click(350, 300);
    EXPECT_EQ(song.selection(arrows), (std::vector<bool>{false, true}));
    EXPECT_EQ(song.selection(beats), std::vector<bool>(4, false));
    EXPECT_EQ(song.selection(stops), (std::vector<bool>{true, true}));

    // Empty space: without Ctrl everything goes, with Ctrl nothing changes.
    selectAll();
    song.press(750, 250, true);
    EXPECT_EQ(std::make_pair(song.chart().boxLeft, song.chart().boxTop), std::make_pair(750, 250));
    song.chart().onMouseUp();
    EXPECT_EQ(song.selection(beats), std::vector<bool>(4, true));
    song.click(750, 250);
    EXPECT_EQ(song.selection(beats), std::vector<bool>(4, false));
    EXPECT_EQ(song.selection(stops), std::vector<bool>(2, false));
    EXPECT_EQ(song.selection(arrows), std::vector<bool>(2, false));
    EXPECT_EQ(song.chart().boxLeft, -1);
}

TEST(MousePress, MarkerBecomesThePositionWhereItIsDrawn)
{
    MouseSession song;
    song.beatsAt({0, Row200, Row300});
    song.press(600, 301);
    EXPECT_EQ(song.music().position(), Row300);
    EXPECT_EQ(song.zoom().cursorRow, 301);
    EXPECT_EQ(song.element(ObjectKind::CursorLine).top, 298);
    EXPECT_EQ(song.element(ObjectKind::CursorLine).bottom, 304);
    EXPECT_EQ(song.element(ObjectKind::TargetRow).top, 269);
    EXPECT_EQ(song.element(ObjectKind::TargetRow).bottom, 333);
    EXPECT_EQ(song.chart().boxLeft, -1);  // no box from a marker
}

TEST(MouseDrag, SelectedMarkersAndStopEndsMoveByRowsTimesZoom)
{
    struct Case {
        const char* name;
        int x, y;  // where the press lands
        bool stopsMove;
    };
    const std::vector<Case> cases = {
        {"by a marker", 600, 200, true},
        {"by a stop end", 600, 250, true},
        {"by an arrow", 280, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseSession song;
        song.beatsAt({0, Row200, Row300, Row400});
        song.stopAt(Row200 + 25600, Row300 - 10240);  // rows 250 and 280
        song.arrowAt(0, 3.0);                   // on the marker at row 300
        song.chart().setSelection(true, false);
        song.chart().beats[0].selected = false;
        song.chart().stops[1].selected = false;
        const uint64_t timingEdits = song.chart().timingEdits;

        song.press(c.x, c.y);
        song.chart().onMouseMove(c.x, c.y + 4);
        song.chart().onMouseMove(c.x, c.y + 10);
        EXPECT_TRUE(song.chart().dragMoved);
        song.chart().onMouseUp();
        EXPECT_FALSE(song.chart().dragMoved);

        // 10 rows at 512 samples per pixel: 5120 samples later.
        EXPECT_EQ(song.positions(song.chart().beats),
                  (std::vector<SamplePos>{0, Row200 + 5120, Row300 + 5120, Row400 + 5120}));
        const SamplePos stopStart = Row200 + 25600 + (c.stopsMove ? 5120 : 0);
        EXPECT_EQ(song.positions(song.chart().stops), (std::vector<SamplePos>{stopStart, Row300 - 10240}));
        // The arrow rides its marker through the beat number.
        EXPECT_EQ(song.music().beatToSample(song.chart().currentArrows()[0].beat), Row300 + 5120);
        EXPECT_GT(song.chart().timingEdits, timingEdits);
    }
}

TEST(MouseDrag, AMarkerHaltsAtItsNeighboursAndAtTheEndsOfTheMusic)
{
    MouseSession song;
    song.beatsAt({0, Row200, Row300, Row400});
    song.arrowAt(2, 2.0);
    song.press(600, 200);
    song.chart().onMouseMove(600, 320);  // 120 rows: past the marker at row 300
    EXPECT_EQ(song.positions(song.chart().beats), (std::vector<SamplePos>{0, Row300 - 1, Row300, Row400}));
    song.chart().onMouseUp();
    EXPECT_EQ(song.positions(song.chart().beats), (std::vector<SamplePos>{0, Row300 - 1, Row300, Row400}));
    // Beat 2 is still the dragged marker.
    EXPECT_EQ(song.music().beatToSample(2.0), Row300 - 1);

    // Dragged before the start of the music, a marker stays at its start.
    song.press(600, 100);
    song.chart().onMouseMove(600, 80);
    song.chart().onMouseUp();
    EXPECT_EQ(song.positions(song.chart().beats), (std::vector<SamplePos>{0, Row300 - 1, Row300, Row400}));
}

TEST(MouseDrag, AStopEndHaltsBeforeTheNextMarker)
{
    MouseSession song;
    song.beatsAt({0, Row200, Row300, Row400});
    song.stopAt(Row200, Row200 + 10240);  // rows 200 to 220
    song.arrowAt(0, 3.0);
    song.press(600, 220);
    song.chart().onMouseMove(600, 350);  // past the marker at row 300
    song.chart().onMouseUp();
    EXPECT_EQ(song.positions(song.chart().beats), (std::vector<SamplePos>{0, Row200, Row300, Row400}));
    EXPECT_EQ(song.positions(song.chart().stops), (std::vector<SamplePos>{Row200, Row300 - 1}));
    EXPECT_EQ(song.music().beatToSample(3.0), Row300);
}

TEST(MouseDrag, HiddenSelectedMarkersMoveWithAVisibleStopEnd)
{
    MouseSession song;
    song.beatsAt({0, Row200, Row400});
    song.stopAt(Row200 + 25600, Row300);  // rows 250 and 300
    song.chart().setSelection(true, false);
    song.chart().beats[0].selected = false;
    song.chart().setLayerShown(ObjectKind::Beat, false);

    // Hidden markers cannot be picked: the press at row 200 lands on nothing...
    song.press(705, 200, true);
    EXPECT_EQ(song.chart().grabbedKind, -1);
    song.chart().onMouseUp();
    song.press(705, 190, true);
    song.chart().onMouseMove(705, 240);
    song.chart().onMouseUp();
    // ... and a box over them leaves them as they are.
    EXPECT_EQ(song.selection(song.chart().beats), (std::vector<bool>{false, true, true}));

    song.press(600, 250);
    song.chart().onMouseMove(600, 260);
    song.chart().onMouseUp();
    EXPECT_EQ(song.positions(song.chart().beats), (std::vector<SamplePos>{0, Row200 + 5120, Row400 + 5120}));
    EXPECT_EQ(song.positions(song.chart().stops), (std::vector<SamplePos>{Row200 + 25600 + 5120, Row300 + 5120}));
}

TEST(MouseBox, SelectsMarkersByRowAndArrowsWhollyInside)
{
    struct Corners {
        int x1, y1, x2, y2;
    };
    // The same box drawn from either corner; it spans x 250..390 and rows 150..350.
    for (const Corners& box : {Corners{250, 150, 390, 350}, Corners{390, 350, 250, 150}, Corners{250, 350, 390, 150}}) {
        SCOPED_TRACE(std::to_string(box.x1) + "," + std::to_string(box.y1));
        MouseSession song;
        song.beatsAt({0, Row200, Row300, Row400});
        song.stopAt(Row300 + 10240, Row300 + 40960);  // rows 320 and 380
        song.arrowAt(0, 2.0);                   // 252..316 x 168..232: inside
        song.arrowAt(1, 2.0);                   // 322..386: inside
        song.arrowAt(2, 2.0);                   // 392..456: partly outside on the right
        song.arrowAt(0, 1.5);                   // rows 118..182: crosses the top edge
        song.press(box.x1, box.y1);
        EXPECT_NE(song.chart().boxLeft, -1);
        song.chart().onMouseMove((box.x1 + box.x2) / 2, 500);
        song.chart().onMouseMove(box.x2, box.y2);
        song.chart().onMouseUp();

        // Markers and stop ends by rows only, although the box is narrower than they are.
        EXPECT_EQ(song.selection(song.chart().beats), (std::vector<bool>{false, true, true, false}));
        EXPECT_EQ(song.selection(song.chart().stops), (std::vector<bool>{true, false}));
        std::vector<std::pair<double, int>> picked;
        for (const ChartObject& arrow : song.chart().currentArrows())
            if (arrow.selected)
                picked.emplace_back(arrow.beat, arrow.column);
        EXPECT_EQ(picked, (std::vector<std::pair<double, int>>{{2.0, 0}, {2.0, 1}}));
        EXPECT_EQ(song.chart().boxLeft, -1);
        EXPECT_EQ(song.chart().boxBottom, -1);
    }
}

TEST(MouseBox, EdgesOnTheBoxAreOutsideAndCtrlFlips)
{
    MouseSession song;
    song.beatsAt({0, Row200, Row300});
    song.arrowAt(0, 2.0);  // 252..316 x 168..232
    // A box whose left edge is the arrow's left edge, and whose top is the marker's top.
    song.press(252, 197);
    song.chart().onMouseMove(320, 240);
    song.chart().onMouseUp();
    EXPECT_FALSE(song.chart().currentArrows()[0].selected);
    EXPECT_FALSE(song.chart().beats[1].selected);

    // With Ctrl the box flips what lies inside and keeps the rest.
    song.chart().beats[0].selected = true;
    song.chart().currentArrows()[0].selected = true;
    song.press(250, 150, true);
    song.chart().onMouseMove(320, 250);
    song.chart().onMouseUp();
    EXPECT_EQ(song.selection(song.chart().beats), (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(song.chart().currentArrows()[0].selected);
}

TEST(MouseDrag, CursorLineAndTargetRowSetTheCursorAndHomeRows)
{
    for (ObjectKind grabbed : {ObjectKind::CursorLine, ObjectKind::TargetRow}) {
        SCOPED_TRACE(static_cast<int>(grabbed));
        MouseSession song;
        song.beatsAt({Row200, Row300});
        song.moveTo(1000);
        song.showWaveform();
        song.chart().setLayerShown(ObjectKind::Arrow, grabbed == ObjectKind::TargetRow);
        song.press(grabbed == ObjectKind::TargetRow ? 300 : 600, 101);
        ASSERT_EQ(song.chart().grabbedKind, static_cast<int32_t>(grabbed));
        EXPECT_TRUE(song.element(grabbed).selected);
        song.chart().onMouseMove(600, 250);
        song.chart().onMouseMove(900, 300);  // sideways out of the elements: still dragging
        EXPECT_EQ(song.zoom().cursorRow, 300);
        EXPECT_EQ(song.zoom().cursorHomeRow, 300);
        EXPECT_EQ(song.element(ObjectKind::CursorLine).top, 297);
        EXPECT_EQ(song.element(ObjectKind::TargetRow).bottom, 332);
        EXPECT_EQ(song.music().position(), 1000);
        song.chart().onMouseUp();
        // The target row is released; a pressed cursor line stays marked until an empty press.
        EXPECT_FALSE(song.element(ObjectKind::TargetRow).selected);
        EXPECT_EQ(song.element(ObjectKind::CursorLine).selected, grabbed == ObjectKind::CursorLine);
        EXPECT_EQ(song.chart().boxLeft, -1);
    }
}

TEST(MousePress, WaveformAreaMovesCursorAndMusicTogether)
{
    struct Case {
        uint32_t snap;
        SamplePos expected;
    };
    // From position 10240 on row 100, a press on row 250 is 150 rows x 512 = 76800 later:
    // 87040, or with 4th notes the nearest beat, the marker at 102400.
    for (const Case& c : {Case{0, 87040}, Case{1, Row300}}) {
        SCOPED_TRACE(c.snap);
        MouseSession song;
        song.beatsAt({0, Row200, Row300, Row400});
        song.stopAt(Row200, Row200 + 10240);
        song.arrowAt(0, 2.0);
        song.chart().setSelection(true, false);
        song.music().setSnap(static_cast<int32_t>(c.snap), false);
        song.moveTo(10240);
        song.showWaveform();
        song.press(150, 250);
        EXPECT_EQ(song.chart().grabbedKind, static_cast<int32_t>(ObjectKind::WaveformArea));
        EXPECT_EQ(song.music().position(), c.expected);
        EXPECT_EQ(song.zoom().cursorRow, 250);
        EXPECT_EQ(song.element(ObjectKind::CursorLine).top, 247);
        EXPECT_EQ(song.element(ObjectKind::TargetRow).top, 218);
        EXPECT_TRUE(song.element(ObjectKind::TargetRow).selected);
        EXPECT_TRUE(song.element(ObjectKind::WaveformArea).selected);
        EXPECT_EQ(std::make_pair(song.chart().boxLeft, song.chart().boxTop), std::make_pair(150, 250));
        // Markers and arrows are deselected, stop ends are not.
        EXPECT_EQ(song.selection(song.chart().beats), std::vector<bool>(4, false));
        EXPECT_EQ(song.selection(song.chart().currentArrows()), std::vector<bool>{false});
        EXPECT_EQ(song.selection(song.chart().stops), std::vector<bool>(2, true));
        song.chart().onMouseUp();
        EXPECT_FALSE(song.element(ObjectKind::TargetRow).selected);
    }
}

TEST(MouseDrag, PositionBarKeepsSeekingWhenTheMouseLeavesItSideways)
{
    MouseSession song;
    // The bar's inner rows 1..521 span the song: row 261 is the middle.
    song.press(780, 261);
    ASSERT_EQ(song.chart().grabbedKind, static_cast<int32_t>(ObjectKind::PositionBarArea));
    EXPECT_TRUE(song.element(ObjectKind::PositionBarArea).selected);
    EXPECT_EQ(song.music().position(), 150000);
    // Dragged left out of the bar: the bar's own x is used. Row 131: 130 / 520 x 300000.
    song.chart().onMouseMove(400, 131);
    EXPECT_EQ(song.music().position(), 75000);
    song.chart().onMouseUp();
    EXPECT_EQ(song.chart().boxLeft, -1);
    // The mark stays until a press on empty space without Ctrl.
    EXPECT_TRUE(song.element(ObjectKind::PositionBarArea).selected);
    song.click(750, 300);
    EXPECT_FALSE(song.element(ObjectKind::PositionBarArea).selected);
}
