// SPDX-License-Identifier: GPL-3.0-or-later
// The chart maker's gestures on notes, as a table: taps and mines placed, a tap stretched into a
// hold while the column key is held, holds turned into rolls, and taps placed on holds.
#include "support/WorkspaceSession.h"

namespace {

// Steps 't' and 'p' run the same code; 'p' only tells the reader that a release is meant to
// follow.
struct Step {
    char op; // t tap, m mine, p press (a tap, remembered), r release (stretch), o roll toggle
    int column;
    double beat; // where the music stands
};

// Ten beats at 120 BPM, snapped to quarter beats.
struct GestureSession : WorkspaceSession {
    // At 120 BPM a beat lasts half a second, 22050 samples at 44100 Hz, so the music is ten beats
    // long.
    GestureSession()
        : WorkspaceSession(10 * 22050)
    {
        song(10, 120.0);
        music().setSnap(4, false);
    }
    // The music is moved first because the gestures take no position of their own. The result says
    // whether the chart accepted the gesture; an unknown op counts as refused.
    bool run(const Step& step)
    {
        moveTo(chart().beatToSample(step.beat));
        switch (step.op) {
        case 't': return chart().placeNote(step.column, NoteKind::Tap) > 0;
        case 'm': return chart().placeNote(step.column, NoteKind::Mine) > 0;
        case 'p': return chart().placeNote(step.column, NoteKind::Tap) > 0;
        case 'r': return chart().stretchLastNote(step.column);
        case 'o': return chart().toggleRoll(step.column);
        default: return false;
        }
    }
};

}  // namespace

TEST(NoteGestures, EachGestureLeavesTheNotesAChartMakerExpects)
{
    // In the expected notes the first character is the kind (1 tap, 2 hold, 4 roll, M mine), the
    // second the column, then the beat, or first and last beat: "20@2-3" is a hold in column 0
    // from beat 2 to 3.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> notes;
    };
    // A tap on a hold ends it one snap step, 0.25 beat, earlier: at beat 3 the hold 2-4 becomes
    // 2-2.75. At beat 2.25 that end would fall on the head at 2, so a plain tap is left.
    const Case cases[] = {
        {"press, then release a beat later: a hold", {{'p', 0, 2}, {'r', 0, 3}}, {"20@2-3"}},
        {"released on the same row: the tap stays", {{'p', 0, 2}, {'r', 0, 2}}, {"10@2"}},
        {"the cursor moved back: the hold reaches back", {{'p', 0, 3}, {'r', 0, 2}}, {"20@2-3"}},
        {"a roll, from anywhere on the body", {{'p', 0, 2}, {'r', 0, 4}, {'o', 0, 3}}, {"40@2-4"}},
        {"a roll back to a hold", {{'p', 0, 2}, {'r', 0, 4}, {'o', 0, 4}, {'o', 0, 2}}, {"20@2-4"}},
        {"a tap inside a hold shortens it", {{'p', 0, 2}, {'r', 0, 4}, {'t', 0, 3}}, {"20@2-2.75", "10@3"}},
        {"a tap on the end shortens it", {{'p', 0, 2}, {'r', 0, 4}, {'t', 0, 4}}, {"20@2-3.75", "10@4"}},
        {"a tap on the head replaces the hold", {{'p', 0, 2}, {'r', 0, 4}, {'t', 0, 2}}, {"10@2"}},
        {"a tap one step after the head leaves two taps", {{'p', 0, 2}, {'r', 0, 4}, {'t', 0, 2.25}},
         {"10@2", "10@2.25"}},
        {"a tap in another column leaves the hold", {{'p', 0, 2}, {'r', 0, 4}, {'t', 1, 3}}, {"20@2-4", "11@3"}},
        {"a hold drawn over notes of its column takes their place",
         {{'t', 0, 3}, {'m', 0, 3.5}, {'t', 1, 3}, {'p', 0, 2}, {'r', 0, 4}}, {"20@2-4", "11@3"}},
        {"a hold pressed inside another cuts it and goes on",
         {{'p', 0, 2}, {'r', 0, 4}, {'p', 0, 3}, {'r', 0, 5}}, {"20@2-2.75", "20@3-5"}},
        {"a mine, and a tap over it", {{'m', 1, 2}, {'m', 2, 2}, {'t', 2, 2}}, {"M1@2", "12@2"}},
        {"a roll toggle with no hold there changes nothing", {{'t', 0, 2}, {'o', 0, 2}}, {"10@2"}},
        {"a release without its press changes nothing", {{'t', 0, 2}, {'r', 1, 3}}, {"10@2"}},
    };
    for (const Case& c : cases) {
        GestureSession s;
        // Results are ignored here because some steps are expected to do nothing; the notes left
        // at the end decide.
        for (const Step& step : c.steps)
            s.run(step);
        EXPECT_EQ(s.notes(0), c.notes) << c.name;
    }
}

TEST(NoteGestures, EachGestureIsOneEditAndAReleaseOnlyStretchesItsOwnDifficulty)
{
    GestureSession s;
    BeatChart& chart = s.chart();
    const uint64_t start = chart.contentEdits;
    EXPECT_TRUE(s.run({'p', 0, 2}));
    EXPECT_EQ(chart.contentEdits, start + 1);
    EXPECT_TRUE(s.run({'r', 0, 3}));
    EXPECT_EQ(chart.contentEdits, start + 2);
    EXPECT_TRUE(s.run({'o', 0, 2}));
    EXPECT_EQ(chart.contentEdits, start + 3);
    // The first release used up the press, so there is nothing left to stretch.
    EXPECT_FALSE(s.run({'r', 0, 4})) << "released twice";

    // This press belongs to difficulty 0. Released under difficulty 1 it is refused and adds no
    // note there, and back in difficulty 0 it is still a tap, "13@2".
    EXPECT_TRUE(s.run({'p', 3, 2}));
    chart.setDifficulty(1);
    EXPECT_FALSE(s.run({'r', 3, 4}));
    EXPECT_TRUE(s.notes(1).empty());
    chart.setDifficulty(0);
    EXPECT_EQ(s.notes(0), (std::vector<std::string>{"40@2-3", "13@2"}));
}
