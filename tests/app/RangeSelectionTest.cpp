// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing a beat range from the cursor, with the keys and with Shift and a click, and what the
// selection commands take.
#include <QImage>

#include "ShellSession.h"
#include "app/EditView.h"
#include "app/MainWindow.h"

namespace {

constexpr SamplePos Step = 22050; // 120 BPM

// Twenty markers, an arrow on every beat from 1 to 12 in column (beat % 4), a 4th snap and the
// cursor on beat 3.
void layOut(ShellSession& s)
{
    s.loadMusic(44100 * 20);
    s.beatsEvery(0, Step, 20);
    for (int beat = 1; beat <= 12; ++beat)
        s.chart().insert(AddArrowAt, beat % 4, 4, 0, 0, beat);
    s.chart().normalize();
    s.run(CommandId::Snap4th);
    s.music().seek(2 * Step);
}

std::vector<double> selectedBeats(ShellSession& s)
{
    std::vector<double> beats;
    for (const ChartObject& a : s.chart().currentArrows())
        if (a.selected)
            beats.push_back(a.beat);
    return beats;
}

}  // namespace

TEST(RangeSelection, ShiftWithTheCursorKeysExtendsFromWhereItStarted)
{
    ShellSession s;
    layOut(s);
    for (int i = 0; i < 3; ++i)
        s.pressKey(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selectedBeats(s), (std::vector<double>{3, 4, 5, 6}));
    // Back past the start: the range turns round its anchor.
    for (int i = 0; i < 5; ++i)
        s.pressKey(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(selectedBeats(s), (std::vector<double>{1, 2, 3}));
    s.pressKey(Qt::Key_PageDown, Qt::ShiftModifier); // four beats at a time
    EXPECT_EQ(selectedBeats(s), (std::vector<double>{3, 4, 5}));
    for (const ChartObject& b : s.chart().beats)
        EXPECT_FALSE(b.selected);

    // A plain move leaves the range; the next Shift move starts a new one where the cursor is.
    s.pressKey(Qt::Key_Down);
    EXPECT_FALSE(s.workspace->beatRange.active);
    s.pressKey(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selectedBeats(s), (std::vector<double>{6, 7}));
    s.pressKey(Qt::Key_Escape);
    EXPECT_TRUE(selectedBeats(s).empty());
    EXPECT_FALSE(s.workspace->beatRange.active);
}

TEST(RangeSelection, ShiftClickExtendsToTheClickedRowAndTheRangeIsDrawn)
{
    ShellSession s;
    layOut(s);
    s.shell->painter().frameTick();
    const ChartObject& target = s.chart().arrows[0][5]; // beat 6
    EditView* view = s.shell->mainWindow()->editView();
    emit view->mouseMoved(600, (target.top + target.bottom) / 2);
    emit view->mousePressed(Qt::LeftButton, Qt::ShiftModifier, Qt::LeftButton);
    emit view->mouseReleased(Qt::LeftButton);
    EXPECT_EQ(selectedBeats(s), (std::vector<double>{3, 4, 5, 6}));
    EXPECT_EQ(s.shell->history().steps(), 0);

    // The band is drawn across the chart between the range's rows, beside the arrows.
    s.shell->painter().frameTick();
    const int inside = (target.top + target.bottom) / 2 - 40;
    const int outside = target.bottom + 60;
    const QImage with = s.renderer().image().copy();
    s.pressKey(Qt::Key_Escape);
    s.shell->painter().frameTick();
    const QImage without = s.renderer().image().copy();
    EXPECT_NE(with.pixel(150, inside), without.pixel(150, inside));
    EXPECT_EQ(with.pixel(150, outside), without.pixel(150, outside));
}

TEST(RangeSelection, NeedsASnapAndABeatGrid)
{
    ShellSession s;
    layOut(s);
    s.run(CommandId::NoSnap);
    s.pressKey(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_FALSE(s.workspace->beatRange.active);
    EXPECT_TRUE(selectedBeats(s).empty());
}

TEST(RangeSelection, SelectAllTakesTheShownDifficultyAndSelectAllTimingTheMarkersAndStops)
{
    ShellSession s;
    layOut(s);
    s.chart().insert(AddStopAt, 3 * Step, 3 * Step + 4000);
    s.chart().insert(AddArrowAt, 0, 4, 1, 0, 2.0);
    s.chart().normalize();
    ASSERT_TRUE(s.chart().layerShown(ObjectKind::ArrowStop));
    s.pressKey(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectedBeats(s).size(), 12u);
    EXPECT_FALSE(s.chart().arrows[1][0].selected);
    for (const auto* list : {&s.chart().beats, &s.chart().stops})
        for (const ChartObject& item : *list)
            EXPECT_FALSE(item.selected);

    s.pressKey(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(selectedBeats(s).empty());
    for (const auto* list : {&s.chart().beats, &s.chart().stops})
        for (const ChartObject& item : *list)
            EXPECT_TRUE(item.selected);
}
