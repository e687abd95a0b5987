// SPDX-License-Identifier: GPL-3.0-or-later
// Time formats, snap, cursor moves and the beat arithmetic on the current position. The rules
// themselves are in BeatGrid; this file applies them to the chart and the music.
#include "chart/BeatChart.h"
#include "document/MusicPlayer.h"
#include "document/ZoomView.h"

// Turns the current position into beats, tempo and time text, and turns snap changes and cursor
// moves into seeks. The calculations take the chart's grid from beatGrid and leave the arithmetic
// to the beatgrid functions; beat moves come back through seekToBeat. The snap is held twice, as a
// division count that the arithmetic uses and as an index into SnapTable, and setSnap keeps the
// two in step where the table has a matching row.
int32_t snapIndexOfDivisions(uint32_t divisions)
{
    for (size_t i = 0; i < SnapTable.size(); ++i)
        if (SnapTable[i].divisions == divisions)
            return static_cast<int32_t>(i);
    return -1;
}

double MusicPlayer::lowestTempo() const { return beatgrid::lowestTempo(beatGrid()); }
double MusicPlayer::highestTempo() const { return beatgrid::highestTempo(beatGrid()); }

BeatGrid MusicPlayer::beatGrid() const { return chart_.beatGrid(); }

bool MusicPlayer::setTimeFormat(TimeFormat format)
{
    timeFormat = format;
    return true;
}

bool MusicPlayer::setSnap(int32_t value, bool byIndex)
{
    if (byIndex) {
        // An index outside the table leaves the snap as it was, though the cursor is still aligned
        // below.
        if (value >= 0 && value < static_cast<int32_t>(SnapTable.size())) {
            snapIndex_ = value;
            snapDivisions_ = SnapTable[static_cast<size_t>(value)].divisions;
        }
    } else {
        // Counts that the table lacks are accepted as well: 5 becomes the grid, while snapIndex_
        // keeps its earlier value.
        snapDivisions_ = static_cast<uint32_t>(value);
    }

    // The cursor moves onto the new grid at once. nearestSnapBeat reads snapDivisions_, so the new
    // count must be stored before this.
    if (snapDivisions_ != 0)
        seekToBeat(nearestSnapBeat(position(), snapDivisions_));
    else
        seek(static_cast<uint32_t>(position()));

    // Brings the index into line after a change by division count: 12 divisions give index 7.
    const int32_t row = snapIndexOfDivisions(snapDivisions_);
    if (row >= 0)
        snapIndex_ = row;
    return true;
}

double MusicPlayer::currentBeat() const
{
    return beatgrid::beatAt(beatGrid(), static_cast<uint32_t>(position()));
}

double MusicPlayer::currentTempo() const
{
    return beatgrid::tempoAt(beatGrid(), static_cast<uint32_t>(position()));
}

bool MusicPlayer::seekToBeat(double beat)
{
    const std::optional<int64_t> target = beatgrid::seekTargetOfBeat(beatGrid(), beat);
    // The grid has no sample for this beat, so the cursor stays where it is.
    if (!target)
        return false;
    // A negative target wraps to a huge unsigned one, which seek ignores.
    seek(static_cast<uint32_t>(*target));
    return true;
}

int32_t MusicPlayer::beatToSample(double beat) const { return beatgrid::sampleOfBeat(beatGrid(), beat); }

double MusicPlayer::nearestSnapBeat(SamplePos at, uint32_t) const
{
    return beatgrid::nearestGridBeat(beatGrid(), at, snapDivisions_);
}

bool MusicPlayer::moveCursor(CursorMove move, int32_t divisions)
{
    const int64_t step = zoom_.samplesPerPixel();
    const int64_t now = position();
    // Negative targets wrap to huge unsigned ones and are ignored by seek, as the moves intend.
    auto seekTo = [this](int64_t target) { seek(static_cast<uint32_t>(target)); };
    switch (move) {
    case CursorMove::PixelUp:
        // Near the start this does nothing rather than stopping at 0: from sample 100 with a step
        // of 256 the target is -156. PageUp clamps instead.
        seekTo(now - step);
        break;
    case CursorMove::PixelDown:
        seekTo(now + step);
        break;
    case CursorMove::PageUp: {
        // A page is 100 pixels at the current zoom, so at 256 samples per pixel it covers 25600
        // samples.
        const int64_t target = now - 100 * step;
        seekTo(target < 0 ? 0 : target);
        break;
    }
    case CursorMove::PageDown: {
        const int64_t target = now + 100 * step;
        seekTo(target < length() ? target : length());
        break;
    }
    case CursorMove::SnapUp:
    case CursorMove::SnapDown: {
        // The step length comes from the argument but the grid from the current snap. With both at
        // 4, beat 2.3 has 2.25 as its nearest grid beat, so SnapUp goes to 2.0 and SnapDown to
        // 2.5. A count of 0 only aligns the cursor.
        const double stepBeats = divisions != 0 ? 1.0 / divisions : 0.0;
        const double nearest = nearestSnapBeat(position(), snapDivisions_);
        seekToBeat(move == CursorMove::SnapUp ? nearest - stepBeats : nearest + stepBeats);
        break;
    }
    case CursorMove::FourBeatsUp:
    case CursorMove::FourBeatsDown: {
        // Counted from the nearest grid beat, not the raw position, so the cursor lands aligned:
        // with 4 divisions, 9.1 goes up to 5.0.
        const double nearest = nearestSnapBeat(position(), snapDivisions_);
        seekToBeat(move == CursorMove::FourBeatsUp ? nearest - 4.0 : nearest + 4.0);
        break;
    }
    case CursorMove::Home:
        seek(0);
        break;
    case CursorMove::End:
        stop();
        seek(static_cast<uint32_t>(length()));
        break;
    default:
        // BackToPlayStart and any number without a case of its own end here.
        pause();
        seek(static_cast<uint32_t>(playStartPosition()));
        break;
    }
    return true;
}

std::string MusicPlayer::formatNormalTime() const
{
    // Without music the text is fixed, whatever the position.
    if (!hasMusic())
        return "0:00:00:000";
    return beatgrid::normalTimeText(position());
}
