// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse, wheel and navigation keys: what each message moves or marks.
#include <QApplication>
#include <QMouseEvent>

#include "ShellSession.h"
#include "app/EditView.h"
#include "app/InputRouting.h"
#include "app/MainWindow.h"

namespace {

// One beat per second from 88200 on: the 4th-note grid steps by 44100.
const std::vector<SamplePos> FiveMarkers = {88200, 132300, 176400, 220500, 264600};
// At zoom level 4 a pixel row is 512 samples and a page 100 rows.
constexpr int Pixel = 512;
// A page comes to 51200 samples. From 220500, the largest wheel cases land on 118100 and 374100,
// so both ends stay inside the 441000-sample music.
constexpr int Page = 100 * Pixel;

}  // namespace

// Each case gets a fresh session, so no position, marker or snap carries over. The expected value
// is a signed difference in samples: turning away (positive delta) moves back, turning toward
// moves on.
TEST(Wheel, MovesByNotchesPagesPixelsOrGridSteps)
{
    struct Case {
        const char* what;
        int delta;
        Qt::KeyboardModifiers modifiers;
        // Given to setSnap: 0 means no snap, 1 the 4th-note grid. The grid takes effect only when
        // there are also enough markers.
        int32_t divisions;
        std::vector<SamplePos> markers;
        int expectedMove;
    };
    // With five markers and snap 1, delta -120 is one grid step on, 220500 to 264600, or +44100.
    // Delta 240 is two steps back to 132300, or -88200. The same snap with a single marker falls
    // back to pages, because one marker gives no beat length.
    const Case cases[] = {
        {"half a notch moves nothing", 60, Qt::NoModifier, 0, {}, 0},
        {"two notches away: two pages up", 240, Qt::NoModifier, 0, {}, -2 * Page},
        {"three notches toward: three pages down", -360, Qt::NoModifier, 0, {}, 3 * Page},
        {"Ctrl zooms and moves nothing", 120, Qt::ControlModifier, 0, {}, 0},
        {"Ctrl+Shift is not Ctrl alone: a page", 120, Qt::ControlModifier | Qt::ShiftModifier, 0, {}, -Page},
        {"snap with one marker: a page", 120, Qt::NoModifier, 1, {88200}, -Page},
        {"snap with markers: grid steps", -120, Qt::NoModifier, 1, FiveMarkers, 44100},
        {"snap with markers, two notches", 240, Qt::NoModifier, 1, FiveMarkers, -88200},
    };
    for (const Case& c : cases) {
        ShellSession session;
        session.loadMusic(441000);
        session.beatsAt(c.markers);
        // The start is the fourth of FiveMarkers, so grid steps from here are whole beats with no
        // first partial step.
        session.music().seek(220500);
        session.music().setSnap(c.divisions, false);
        // Read back after the snap is set, so that only what the wheel does counts as movement.
        const SamplePos start = session.music().position();
        routeWheel(*session.workspace, c.delta, c.modifiers, Qt::NoButton);
        EXPECT_EQ(session.music().position() - start, c.expectedMove) << c.what;
    }
}

TEST(Wheel, StepsAreCountedPerMessageWithTheRemainderDropped)
{
    // The count carries no direction: -360 gives 3. A notch is 120 and the division drops toward
    // zero, so 239 gives 1 and -59 gives 0.
    const std::pair<int, int> cases[] = {{60, 0}, {119, 0}, {120, 1}, {239, 1}, {240, 2}, {-360, 3}, {-59, 0}, {0, 0}};
    for (const auto& [delta, count] : cases)
        EXPECT_EQ(wheelSteps(delta, 0, 0, 0).count, count) << delta;
}

// One session runs through all the keys, so each expected position follows from the one before it.
TEST(NavigationKeys, MoveByGridOnlyWithASnapAndTwoMarkers)
{
    ShellSession session;
    session.loadMusic(441000);
    session.beatsAt({88200});
    session.music().seek(220500);
    session.music().setSnap(1, false);
    session.run(CommandId::CursorUp); // Up with one marker: one pixel
    EXPECT_EQ(session.music().position(), 220500 - Pixel);

    session.beatsAt(FiveMarkers);
    // The pixel step left the cursor at 219988, off the grid. Seeking back to a marker makes the
    // next step a full beat.
    session.music().seek(220500);
    session.run(CommandId::CursorDown); // Down: one grid step
    EXPECT_EQ(session.music().position(), 264600);
    // From 264600, four beats of 44100 lead to 88200, the first marker.
    session.run(CommandId::CursorPageUp); // Page Up: four beats back from the nearest grid point
    EXPECT_EQ(session.music().position(), 88200);
    // End and Home go to the limits of the music, not to the last and first markers at 264600 and
    // 88200.
    session.run(CommandId::CursorEnd); // End
    EXPECT_EQ(session.music().position(), 441000);
    session.run(CommandId::CursorHome); // Home
    EXPECT_EQ(session.music().position(), 0);
}

TEST(NavigationKeys, LeftAndRightCycleTheSnapAndShowTheArrows)
{
    ShellSession session;
    // The snaps form a ring: going left from index 0 wraps to 8, and going right from 8 wraps to
    // 0.
    session.run(CommandId::SnapCoarser); // Left from No Snap
    EXPECT_EQ(session.music().snapIndex(), 8);
    EXPECT_EQ(session.music().snapDivisions(), 16u);
    EXPECT_TRUE(session.workspace->beatChart.layerShown(ObjectKind::Arrow));
    EXPECT_TRUE(session.checked(CommandId::Snap64th));
    session.run(CommandId::SnapFiner); // Right from 64th notes
    EXPECT_EQ(session.music().snapIndex(), 0);
    EXPECT_TRUE(session.checked(CommandId::NoSnap));
}

TEST(Mouse, PressIsAdditiveOnlyWithCtrlAlone)
{
    const std::tuple<Qt::KeyboardModifiers, Qt::MouseButtons, bool> cases[] = {
        {Qt::ControlModifier, Qt::LeftButton, true},
        {Qt::NoModifier, Qt::LeftButton, false},
        {Qt::ControlModifier, Qt::LeftButton | Qt::RightButton, false}, // keys 11, not 9
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::LeftButton, false},
        {Qt::ControlModifier, Qt::LeftButton | Qt::MiddleButton, false},
    };
    for (const auto& [modifiers, buttons, additive] : cases)
        EXPECT_EQ(isAdditivePress(mouseKeys(modifiers, buttons)), additive) << mouseKeys(modifiers, buttons);
}

TEST(Mouse, MiddleButtonMarksABeatAndDoubleClicksDoNothing)
{
    ShellSession session;
    session.loadMusic(441000);
    session.music().seek(44100);
    EditView* view = session.shell->mainWindow()->editView();
    const QPointF at(300, 200);
    // sendEvent delivers before it returns, so the event can live on the stack and the chart can
    // be checked straight after.
    auto send = [&](QEvent::Type type, Qt::MouseButton button) {
        // The buttons argument is the state after the event, so a release reports none held.
        QMouseEvent event(type, at, view->mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    };
    // A quick double click: press, release, double-click, release.
    send(QEvent::MouseButtonPress, Qt::MiddleButton);
    send(QEvent::MouseButtonRelease, Qt::MiddleButton);
    // Qt sends this in place of a second press, so it must not mark a beat of its own.
    send(QEvent::MouseButtonDblClick, Qt::MiddleButton);
    send(QEvent::MouseButtonRelease, Qt::MiddleButton);
    EXPECT_EQ(session.chart().beats.size(), 1u);
    EXPECT_EQ(session.chart().beats[0].samplePos, 44100);

    // The right button is not routed.
    send(QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_EQ(session.chart().beats.size(), 1u);
}
