// SPDX-License-Identifier: GPL-3.0-or-later
// Time formats, snap and cursor moves on a real chart over generated music.
#include <gtest/gtest.h>

#include "support/WorkspaceSession.h"

namespace {

// Four beats at 120 BPM from 22050, music to 220500 (five seconds).
struct GridSong : WorkspaceSession {
    GridSong() : WorkspaceSession(220500) { beatsAt({22050, 44100, 66150, 88200}); }
};

}  // namespace

TEST(TimeFormat, IsStoredAsChosen)
{
    WorkspaceSession session;
    MusicPlayer& music = session.workspace->musicPlayer;
    for (TimeFormat format : {TimeFormat::Samples, TimeFormat::Beats, TimeFormat::Normal}) {
        EXPECT_TRUE(music.setTimeFormat(format));
        EXPECT_EQ(music.timeFormat, format);
    }
    // Another value is only stored.
    music.setTimeFormat(static_cast<TimeFormat>(30));
    EXPECT_EQ(music.timeFormat, static_cast<TimeFormat>(30));
}

TEST(Snap, ByIndexAndByDivisions)
{
    GridSong song;
    MusicPlayer& music = song.music();
    for (int index = 0; index < 9; ++index) {
        music.setSnap(index, true);
        EXPECT_EQ(music.snapIndex(), index);
        EXPECT_EQ(music.snapDivisions(), SnapTable[static_cast<size_t>(index)].divisions);
    }
    music.setSnap(9, true);  // no such row: nothing changes
    EXPECT_EQ(music.snapIndex(), 8);
    EXPECT_EQ(music.snapDivisions(), 16u);

    music.setSnap(12, false);
    EXPECT_EQ(music.snapIndex(), 7);
    // Divisions no item offers: no item checked, the index stays.
    music.setSnap(5, false);
    EXPECT_EQ(music.snapDivisions(), 5u);
    EXPECT_EQ(music.snapIndex(), 7);
}

TEST(Snap, SettingASnapMovesThePositionOntoTheGrid)
{
    GridSong song;
    song.moveTo(30000);  // beat 1 + 7950 / 22050 = 1.36
    song.music().setSnap(2, true);  // 8th notes: nearest 1.5
    EXPECT_EQ(song.music().position(), 33075);
    song.moveTo(30000);
    song.music().setSnap(0, true);  // No Snap leaves it where it is
    EXPECT_EQ(song.music().position(), 30000);
}

TEST(Beats, CurrentBeatAndTempoFollowThePosition)
{
    GridSong song;
    struct Case {
        SamplePos position;
        double beat, bpm;
    } cases[] = {
        {0, 0.0, 0.0},     {22050, 1.0, 120.0}, {33075, 1.5, 120.0},
        {88200, 4.0, 0.0}, {200000, 4.0, 0.0},
    };
    for (const Case& c : cases) {
        song.moveTo(c.position);
        EXPECT_DOUBLE_EQ(song.music().currentBeat(), c.beat) << c.position;
        EXPECT_NEAR(song.music().currentTempo(), c.bpm, 1e-9) << c.position;
    }
    EXPECT_EQ(song.music().beatToSample(2.5), 55125);
    EXPECT_EQ(song.music().beatToSample(4.5), -1);
    EXPECT_TRUE(song.music().seekToBeat(4.5));  // after the last marker: half of 88200..220500
    EXPECT_EQ(song.music().position(), 154350);
    EXPECT_NEAR(song.music().lowestTempo(), 120.0, 1e-9);
    EXPECT_NEAR(song.music().highestTempo(), 120.0, 1e-9);
}

TEST(Beats, AStopReadFromASongPausesTheBeats)
{
    // 120 BPM with half a second's stop on the second beat.
    WorkspaceSession song(88200);
    song.beatsAt({0, 22050, 66150});
    song.stopAt(22050, 44100);
    song.moveTo(33075);
    EXPECT_DOUBLE_EQ(song.music().currentBeat(), 2.0);
    EXPECT_NEAR(song.music().currentTempo(), 120.0, 1e-9);
    EXPECT_EQ(song.music().beatToSample(2.5), 55125);
    song.music().setSnap(4, true);  // inside a stop the grid point is the stop's start
    EXPECT_EQ(song.music().position(), 22050);
    song.music().moveCursor(CursorMove::SnapDown, 4);
    EXPECT_EQ(song.music().position(), 49612);  // 44100 + a quarter of 22050
}

TEST(CursorMoves, FromPositionsAcrossTheSong)
{
    // Zoom level 4: 512 samples a pixel, a page is 51200.
    struct Case {
        const char* name;
        uint32_t snapIndex;
        SamplePos from;
        CursorMove move;
        SamplePos to;
    } cases[] = {
        {"pixel up", 0, 10000, CursorMove::PixelUp, 9488},
        {"pixel up near the start does nothing", 0, 100, CursorMove::PixelUp, 100},
        {"pixel down", 0, 10000, CursorMove::PixelDown, 10512},
        {"pixel down past the end does nothing", 0, 220200, CursorMove::PixelDown, 220200},
        {"page up", 0, 60000, CursorMove::PageUp, 8800},
        {"page up near the start lands on 0", 0, 51199, CursorMove::PageUp, 0},
        {"page down", 0, 10000, CursorMove::PageDown, 61200},
        {"page down near the end lands on the end", 0, 170000, CursorMove::PageDown, 220500},
        {"snap down from a grid point", 4, 22050, CursorMove::SnapDown, 27562},
        // 0.4 of a 16th step past 1.25 (5512.5 samples a step): on to 1.5, 0.6 steps further.
        {"snap down from between grid points", 4, 27562 + 2205, CursorMove::SnapDown, 33075},
        {"snap up from between grid points", 4, 27562 + 2205, CursorMove::SnapUp, 22050},
        {"snap up before the first marker", 1, 22050, CursorMove::SnapUp, 0},
        // After the last marker the beats run on over the rest of the music, 88200..220500.
        {"snap down past the last marker", 2, 88200, CursorMove::SnapDown, 154350},
        {"four beats down", 2, 11025, CursorMove::FourBeatsDown, 154350},  // 0.5 + 4
        {"four beats down to beat 5 and on: the end", 1, 24000, CursorMove::FourBeatsDown, 220500},
        {"four beats up", 4, 88000, CursorMove::FourBeatsUp, 0},                     // beat 0
        {"home", 0, 50000, CursorMove::Home, 0},
        {"end", 0, 50000, CursorMove::End, 220500},
    };
    GridSong song;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        song.music().setSnap(static_cast<int32_t>(c.snapIndex), true);
        song.moveTo(c.from);
        EXPECT_TRUE(song.music().moveCursor(c.move, static_cast<int32_t>(song.music().snapDivisions())));
        EXPECT_EQ(song.music().position(), c.to);
    }
}

TEST(CursorMoves, EndWhilePlayingStopsAtTheEnd)
{
    GridSong song;
    song.moveTo(1000);
    song.music().play();
    song.music().moveCursor(CursorMove::End, 0);
    EXPECT_EQ(song.music().playState(), PlayState::Stopped);
    EXPECT_EQ(song.music().position(), 220500);
}

TEST(CursorMoves, SnappedMovesNeedTwoMarkers)
{
    WorkspaceSession song(100000);
    song.beatsAt({1000});
    song.music().setSnap(4, true);
    song.moveTo(5000);
    song.music().moveCursor(CursorMove::SnapDown, 4);
    EXPECT_EQ(song.music().position(), 5000);
    EXPECT_FALSE(song.music().seekToBeat(1.0));
    EXPECT_EQ(song.music().nearestSnapBeat(5000, 4), 0.0);
}
