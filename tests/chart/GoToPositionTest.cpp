// SPDX-License-Identifier: GPL-3.0-or-later
// The positions typed into Go To, as a table: each box's form, and what is refused.
#include <gtest/gtest.h>

#include <vector>

#include "chart/GoToPosition.h"

TEST(GoToPosition, EachBoxReadsItsOwnFormAndRefusesTheRest)
{
    // Markers one second apart from 1 s; the music runs to 10 s.
    const std::vector<SamplePos> markers{44100, 88200, 132300}, oneMarkerList{44100}, noStops;
    const BeatGrid grid{markers, noStops, 441000};
    const BeatGrid oneMarker{oneMarkerList, noStops, 441000};
    struct Case {
        GoToBox box;
        const char* text;
        int64_t expected;  // -1: refused
        const BeatGrid* on = nullptr;
    };
    const Case cases[] = {
        {GoToBox::Samples, "0", 0},
        {GoToBox::Samples, " 4294967295 ", 4294967295LL},
        {GoToBox::Samples, "4294967296", -1},
        {GoToBox::Samples, "", -1},
        {GoToBox::Samples, "12a", -1},
        {GoToBox::Samples, "+5", -1},
        {GoToBox::NormalTime, "0:00:01:000", 44100},
        {GoToBox::NormalTime, " 0:01:30:250 ", 90 * 44100 + 11025},
        {GoToBox::NormalTime, "0:00:00:001", 44},  // ms x 44.1, truncated
        {GoToBox::NormalTime, "27:03:11:000", (27LL * 3600 + 3 * 60 + 11) * 44100},
        {GoToBox::NormalTime, "28:00:00:000", -1},  // past what a position holds
        {GoToBox::NormalTime, "0:60:00:000", -1},
        {GoToBox::NormalTime, "0:00:00:1000", -1},
        {GoToBox::NormalTime, "1:30", -1},
        {GoToBox::NormalTime, "0:00:-1:000", -1},
        {GoToBox::NormalTime, "0::01:000", -1},
        {GoToBox::Beats, "1", 44100},
        {GoToBox::Beats, "2.5", 110250},
        {GoToBox::Beats, "0.5", 22050},  // before the first marker: a share of its distance
        {GoToBox::Beats, "3.", 132300},
        {GoToBox::Beats, ".5", 22050},
        {GoToBox::Beats, "99", 441000},  // past the markers: the end of the music
        {GoToBox::Beats, "2,5", -1},
        {GoToBox::Beats, "-1", -1},
        {GoToBox::Beats, "1e3", -1},
        {GoToBox::Beats, ".", -1},
        {GoToBox::Beats, "2", -1, &oneMarker},
    };
    for (const Case& c : cases) {
        const GoToResult result = readGoToPosition(c.box, c.text, c.on ? *c.on : grid);
        if (c.expected < 0) {
            EXPECT_FALSE(result.ok) << c.text;
            EXPECT_FALSE(result.problem.empty()) << c.text;
        } else {
            EXPECT_TRUE(result.ok) << c.text << ": " << result.problem;
            EXPECT_EQ(result.position, static_cast<uint32_t>(c.expected)) << c.text;
        }
    }
}
