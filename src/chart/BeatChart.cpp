// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/BeatChart.h"
#include "chart/ArrowOrder.h"
#include "chart/TimingSafety.h"

#include <algorithm>
#include <cmath>

// Holds the chart's marker, stop and arrow lists and keeps them in the order the beat arithmetic
// relies on. Insertion goes through one opcode switch, which builds screen elements here and hands
// the chart items on. normalize() then drops what lies outside the music, sorts, removes
// duplicates and pairs the stops. Conversions between beats and samples build a BeatGrid from the
// current lists and pass it to the beatgrid functions. Changes that can affect the arrows bump
// arrowChanges, which tells the view that what it derived from them is stale.
BeatChart::BeatChart(ChartHost& host)
    : host_(host)
{
}

DifficultySlot BeatChart::currentSlot() const
{
    // Keeps the index inside the arrows array: a chosen difficulty of 20 edits slot 0, while
    // difficulty() still reports 20.
    return difficulty_ >= 0 && difficulty_ < DifficultySlotCount ? difficulty_ : 0;
}

ChartObject* BeatChart::overlay(ObjectKind kind)
{
    for (ChartObject& object : overlays)
        if (object.kind == static_cast<int32_t>(kind))
            return &object;
    return nullptr;
}

const ChartObject* BeatChart::overlay(ObjectKind kind) const
{
    // Casting const away is harmless here because the search writes nothing and the result goes
    // back out as const.
    return const_cast<BeatChart*>(this)->overlay(kind);
}

bool BeatChart::layerShown(ObjectKind kind) const
{
    switch (kind) {
    case ObjectKind::Beat: return beatsShown_;
    case ObjectKind::ArrowStop: return stopsShown_;
    case ObjectKind::Arrow: return arrowsShown_;
    default: return false;
    }
}

void BeatChart::setLayerShown(ObjectKind kind, bool shown)
{
    ++arrowChanges;
    switch (kind) {
    case ObjectKind::Beat:
        beatsShown_ = shown;
        setKindVisible(static_cast<int32_t>(ObjectKind::Beat), shown);
        break;
    case ObjectKind::ArrowStop:
        stopsShown_ = shown;
        setKindVisible(static_cast<int32_t>(ObjectKind::ArrowStop), shown);
        break;
    case ObjectKind::Arrow:
        arrowsShown_ = shown;
        setKindVisible(static_cast<int32_t>(ObjectKind::TargetRow), shown);
        setKindVisible(static_cast<int32_t>(ObjectKind::Arrow), shown);
        break;
    default:
        break;
    }
}

void BeatChart::clearAllArrows()
{
    ++arrowChanges;
    // Swapping with an empty temporary gives the storage back, where clear() would keep the
    // capacity.
    for (auto& slot : arrows)
        std::vector<ChartObject>().swap(slot);
}

BeatGrid BeatChart::beatGrid() const
{
    BeatGrid grid;
    grid.length = host_.musicLength();
    grid.markers = PositionList(beats);
    // Entry 0 stands for the even tempo, so a table of one entry or none holds no uneven interval
    // and the grid needs no profiles.
    if (tempoProfiles.size() > 1)
        grid.profiles = ProfileList(beats, tempoProfiles);
    grid.stopEnds = PositionList(stops);
    return grid;
}

int32_t BeatChart::beatToSample(double beat) const { return beatgrid::sampleOfBeat(beatGrid(), beat); }

double BeatChart::beatAtPosition() const
{
    return beatgrid::beatAt(beatGrid(), static_cast<uint32_t>(host_.position()));
}

double BeatChart::nearestSnapBeat(SamplePos position) const
{
    return beatgrid::nearestGridBeat(beatGrid(), position, host_.snapDivisions());
}

bool BeatChart::seekToBeat(double beat)
{
    const std::optional<int64_t> target = beatgrid::seekTargetOfBeat(beatGrid(), beat);
    if (!target)
        return false;
    // A negative target wraps to a huge unsigned one, which the seek ignores.
    host_.seek(static_cast<uint32_t>(*target));
    // True says that the beat had a target, not that the music moved.
    return true;
}

// Arrows are changed in the current slot alone; other slots keep their flags. The change counter
// is not bumped here, so setLayerShown does that itself.
void BeatChart::setKindVisible(int32_t kind, bool visible)
{
    auto apply = [&](std::vector<ChartObject>& list) {
        for (ChartObject& object : list)
            if (object.kind == kind)
                object.visible = visible;
    };
    apply(overlays);
    apply(beats);
    apply(stops);
    apply(currentArrows());
}

void BeatChart::clearKind(int32_t kind)
{
    auto release = [](std::vector<ChartObject>& list) { std::vector<ChartObject>().swap(list); };
    switch (static_cast<ObjectKind>(kind)) {
    case ObjectKind::Beat:
        release(beats);
        break;
    case ObjectKind::ArrowStop:
        release(stops);
        break;
    // Clears the arrows of the current slot only; clearAllArrows and clearChart empty every slot.
    case ObjectKind::Arrow:
        release(currentArrows());
        break;
    default:
        break;
    }
}

void BeatChart::clearChart()
{
    ++arrowChanges;
    // Markers name profiles by index, so the table may be emptied only because the markers go as
    // well.
    std::vector<TempoProfile>().swap(tempoProfiles);
    clearKind(static_cast<int32_t>(ObjectKind::Beat));
    clearKind(static_cast<int32_t>(ObjectKind::ArrowStop));
    for (auto& slot : arrows)
        std::vector<ChartObject>().swap(slot);
}

void BeatChart::setTempoProfile(ChartObject& marker, TempoProfile profile)
{
    if (profile.even()) {
        marker.tempoProfile = 0;
        return;
    }
    // Without this placeholder the first uneven profile would get index 0, which markers read as
    // having none. With it, that profile gets index 1.
    if (tempoProfiles.empty())
        tempoProfiles.emplace_back(); // index 0: the even tempo
    tempoProfiles.push_back(std::move(profile));
    marker.tempoProfile = static_cast<uint32_t>(tempoProfiles.size() - 1);
}

// Erases each successor equal to the element before it, as one forward pass that erased it in
// place would: of three equal neighbours two remain, and the next pass removes the third. Done by
// compacting, so that many equal neighbours cost no more than a pass.
template <typename Equal>
static void dropEqualSuccessors(std::vector<ChartObject>& list, Equal equal)
{
    // `kept` is where the next survivor is written and `at` is where it is read; `kept` never
    // passes `at`, so no unread element is overwritten. For A A A B, the first A skips the second,
    // the third is kept and compared with B, and the result is A A B.
    size_t kept = 0;
    for (size_t at = 0; at < list.size(); ++kept) {
        if (kept != at)
            list[kept] = list[at];
        at += at + 1 < list.size() && equal(list[kept], list[at + 1]) ? 2 : 1;
    }
    list.resize(kept);
}

// Works on the markers, the stops and the current slot's arrows, leaving other slots as they are.
// The order matters: duplicates are found only between neighbours, so sorting comes first, and the
// stops are checked against the first and last marker, so the markers must be settled before them.
bool BeatChart::normalize()
{
    ++arrowChanges;
    const SamplePos length = host_.musicLength();
    std::vector<ChartObject>& slotArrows = currentArrows();

    // A marker exactly at the music's end is kept.
    std::erase_if(beats, [&](const ChartObject& b) { return b.samplePos < 0 || b.samplePos > length; });
    // An arrow beyond the last marker maps to -1 and stays. The grid of the markers left is
    // taken once, not once per arrow.
    const BeatGrid grid = beatGrid();
    std::erase_if(slotArrows, [&](const ChartObject& a) {
        return a.beat < 1.0 || beatgrid::sampleOfBeat(grid, a.beat) > length;
    });

    auto bySample = [](const ChartObject& x, const ChartObject& y) { return x.samplePos < y.samplePos; };
    std::sort(beats.begin(), beats.end(), bySample);
    std::sort(stops.begin(), stops.end(), bySample);
    sortArrowsByKey(slotArrows);

    dropEqualSuccessors(beats, [](const ChartObject& x, const ChartObject& y) { return x.samplePos == y.samplePos; });

    // A stop lies between markers, and with fewer than two there is no interval to hold it.
    if (beats.size() < 2) {
        stops.clear();
    } else {
        const SamplePos first = beats.front().samplePos;
        const SamplePos last = beats.back().samplePos;
        std::erase_if(stops, [&](const ChartObject& s) { return s.samplePos < first || s.samplePos > last; });
    }

    // Stops are read as consecutive pairs, so an odd one at the end has no partner: ends at 100,
    // 200 and 300 leave the pair 100 and 200.
    if (stops.size() % 2 != 0)
        stops.pop_back();
    keepStopsBeforeNextMarker(beats, stops);
    // Roles follow from the sorted position, not from what an end was before. An end dragged past
    // its partner therefore trades roles with it: even indexes become red starts in column 0, odd
    // ones green ends in column 1.
    for (size_t i = 0; i < stops.size(); ++i) {
        ChartObject& end = stops[i];
        const bool isStart = i % 2 == 0;
        end.column = isStart ? 0 : 1;
        end.alpha = 255;
        end.red = isStart ? 255 : 0;
        end.green = isStart ? 0 : 255;
        end.blue = 0;
    }

    // Two arrows count as equal by beat and column alone; the first stays even if their note kinds
    // differ.
    dropEqualSuccessors(slotArrows, [](const ChartObject& x, const ChartObject& y) {
        return x.beat == y.beat && x.column == y.column;
    });
    // A hold or roll that no longer reaches past its head is a tap: no file row can spell it.
    for (ChartObject& arrow : slotArrows)
        if (hasBody(arrow.note) && !arrow.hasEnd())
            arrow.note = NoteKind::Tap;
    return true;
}

int32_t BeatChart::addScreenElement(ObjectKind kind, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    ChartObject object;
    object.kind = static_cast<int32_t>(kind);
    object.left = left;
    object.top = top;
    object.right = right;
    object.bottom = bottom;
    // Screen elements have no place in the music.
    object.samplePos = -1;
    object.selected = false;
    switch (kind) {
    case ObjectKind::CursorLine:
        // These areas overlap, and the mouse picks the visible object with the highest priority.
        // The target row at 4 thus wins over the cursor line at 1, which wins over the waveform at
        // 0.
        object.pickPriority = 1;
        object.visible = host_.waveformShown();
        break;
    case ObjectKind::WaveformArea:
        object.pickPriority = 0;
        object.visible = host_.waveformShown();
        break;
    case ObjectKind::TargetRow:
        object.pickPriority = 4;
        object.visible = arrowsShown_;
        break;
    default:
        object.pickPriority = 0;
        object.visible = true;
        break;
    }
    overlays.push_back(object);
    // The new element's index plus one, since it was just appended.
    return static_cast<int32_t>(overlays.size());
}

int32_t BeatChart::insert(int32_t op, int32_t a, int32_t b, int32_t c, int32_t d, double beat)
{
    ++arrowChanges;
    // The cursor line and target row are centred on this row when they are created: row 300 gives
    // a line from 297 to 303 and a target row from 268 to 332. Only the position bar takes its
    // rectangle from the arguments.
    const int32_t row = host_.cursorRow();
    switch (op) {
    case AddPositionBar:
        return addScreenElement(ObjectKind::PositionBarArea, a, b, c, d);
    case AddCursorLine:
        return addScreenElement(ObjectKind::CursorLine, 100, row - 3, 700, row + 3);
    case AddWaveformArea:
        return addScreenElement(ObjectKind::WaveformArea, 100, 0, 700, 600);
    case AddTargetRow:
        return addScreenElement(ObjectKind::TargetRow, 252, row - 32, 526, row + 32);
    default:
        return insertChartItem(op, a, b, c, d, beat);
    }
}
