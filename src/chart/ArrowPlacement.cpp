// SPDX-License-Identifier: GPL-3.0-or-later
// Arrows and arrow stops: the checks before a placement, and the records the opcodes create.
#include <algorithm>

#include "chart/BeatChart.h"
#include "chart/SnapColourRule.h"

namespace {

bool refuse(ChartHost& host, const char* text)
{
    host.report(text, "Error");
    return false;
}

// Left edges of the four columns (Left, Down, Up, Right); each is 64 pixels wide.
constexpr int32_t ColumnLeft[4] = {252, 322, 392, 462};

}  // namespace

bool BeatChart::canInsertArrow()
{
    if (host_.snapDivisions() == 0)
        return refuse(host_, "I cannot insert an arrow if there is no snap.");
    if (beats.empty() || beatAtPosition() < 1)
        return refuse(host_, "I cannot insert an arrow before I see the first beat.");
    if (beats.back().samplePos < host_.position())
        return refuse(host_, "I cannot insert an arrow after the last beat. Put another beat in first.");
    if (beats.size() < 2)
        return refuse(host_, "I cannot insert an arrow without at least another beat. Put another beat in first.");
    return true;
}

bool BeatChart::canInsertStop()
{
    if (beats.empty() || beatAtPosition() < 1)
        return refuse(host_, "I cannot insert an arrow stop before I see the first beat.");
    if (beats.back().samplePos < host_.position())
        return refuse(host_, "I cannot insert an arrow stop after the last beat. Put another beat in first.");
    if (beats.size() < 2)
        return refuse(host_,
                      "I cannot insert an arrow stop without at least another beat. Put another beat in first.");
    return true;
}

ChartObject BeatChart::makeArrow(int32_t column, double beat, int32_t snapColour) const
{
    return makeArrow(column, beat, snapColour, beatToSample(beat));
}

ChartObject BeatChart::makeArrow(int32_t column, double beat, int32_t snapColour, SamplePos sample) const
{
    return makeArrowAtRow(column, beat, snapColour, screenRow(sample));
}

ChartObject BeatChart::makeArrowAtRow(int32_t column, double beat, int32_t snapColour, int32_t row) const
{
    const int32_t lane = column >= 0 && column <= 3 ? column : 3;
    ChartObject arrow;
    arrow.kind = static_cast<int32_t>(ObjectKind::Arrow);
    arrow.beat = beat;
    arrow.column = lane;
    arrow.snapColour = snapColour;
    arrow.left = ColumnLeft[lane];
    arrow.right = ColumnLeft[lane] + 64;
    arrow.top = row - 32;
    arrow.bottom = row + 32;
    arrow.pickPriority = 5;
    arrow.visible = true;
    arrow.selected = false;
    return arrow;
}

// The arrow goes to the grid point nearest the position, before or after it; the music does not
// move.
int32_t BeatChart::insertArrowHere(int32_t column) { return placeNote(column, NoteKind::Tap); }

// For the song reader: one note of a measure of `rows` lines; four beats to the measure.
int32_t BeatChart::addArrowAt(int32_t column, int32_t rows, int32_t slot, double beat)
{
    if (slot < 0 || slot >= DifficultySlotCount)
        return -1;
    // Showing the layer again for each note of a song being read would make the read quadratic;
    // while it is shown every arrow is visible already.
    if (!arrowsShown_)
        setLayerShown(ObjectKind::Arrow, true);
    arrows[slot].push_back(makeArrow(column, beat, snapColourFor(rows / 4, beat)));
    return static_cast<int32_t>(arrows[slot].size());
}

void BeatChart::addArrowsAt(int32_t slot, const std::vector<ArrowAt>& batch)
{
    ++arrowChanges;
    if (slot < 0 || slot >= DifficultySlotCount || batch.empty())
        return;
    if (!arrowsShown_)
        setLayerShown(ObjectKind::Arrow, true);
    const BeatTimeline timeline(beatGrid());
    std::vector<ChartObject>& list = arrows[slot];
    list.reserve(list.size() + batch.size());
    // The rows on screen in one go: the view is looked at once for the batch.
    std::vector<double> samples(batch.size());
    for (size_t i = 0; i < batch.size(); ++i)
        samples[i] = timeline.sampleOfBeat(batch[i].beat);
    std::vector<int32_t> rows(batch.size());
    host_.screenRows(samples, rows);
    for (size_t i = 0; i < batch.size(); ++i) {
        const ArrowAt& a = batch[i];
        list.push_back(makeArrowAtRow(a.column, a.beat, readColours_.colourOf(a.rows / 4, a.beat), rows[i]));
    }
}

void BeatChart::appendStopEnd(SamplePos position, bool isStart)
{
    if (!stopsShown_)
        setLayerShown(ObjectKind::ArrowStop, true);
    ChartObject end;
    end.kind = static_cast<int32_t>(ObjectKind::ArrowStop);
    end.samplePos = position;
    end.column = isStart ? 0 : 1;
    end.alpha = 255;
    end.red = isStart ? 255 : 0;
    end.green = isStart ? 0 : 255;
    end.blue = 0;
    end.left = 90;
    end.right = 710;
    const int32_t row = screenRow(position);
    end.top = row - 3;
    end.bottom = row + 3;
    end.pickPriority = 3;
    end.visible = true;
    end.selected = false;
    stops.push_back(end);
}
