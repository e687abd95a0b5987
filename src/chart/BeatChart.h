// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one store of everything the user edits: beat markers, arrow stops, the arrows of every
// difficulty slots, and the four screen elements the mouse can grab.
#include <array>
#include <cmath>
#include <vector>

#include "chart/BeatGrid.h"
#include "chart/ChartHost.h"
#include "chart/ChartObject.h"
#include "chart/SnapColourRule.h"

enum InsertOp : int32_t {
    MarkBeatHere = 0,
    AddBeatAt = 1,
    MarkNextBeat = 2,
    InsertStopHere = 3,
    AddStopAt = 4,
    InsertArrowHere = 5,
    AddArrowAt = 6,
    AddPositionBar = 7,
    AddCursorLine = 8,
    AddWaveformArea = 9,
    AddTargetRow = 10,
};

// A note the song reader hands to the chart: its column, the rows of its measure and its beat.
struct ArrowAt {
    int32_t column = 0;
    int32_t rows = 0;
    double beat = 0.0;
};

class BeatChart {
public:
    explicit BeatChart(ChartHost& host);
    BeatChart(const BeatChart&) = delete;
    BeatChart& operator=(const BeatChart&) = delete;

    bool normalize();
    void setKindVisible(int32_t kind, bool visible);
    void clearKind(int32_t kind);
    // Empties beats, stops and all the arrow lists; the screen elements stay.
    void clearChart();
    int32_t insert(int32_t op, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0, double beat = 0.0);
    // The arrows of a slot as insert(AddArrowAt, ...) places them one by one, in that order, with
    // the beat grid set up once for all of them.
    void addArrowsAt(int32_t slot, const std::vector<ArrowAt>& batch);

    // Beat sync and selection.
    void setSelection(bool value, bool invert);
    int32_t deleteSelected();
    void fillBeatsEvenly(double bpm, double gapMs);
    void fillBetweenSelected(int32_t newBeats);
    // A detected beat grid: every section's markers from its first beat at its tempo, up to the
    // next section's first beat, replacing all markers as the even fill does; one edit.
    struct GridSection {
        double bpm = 0;
        double firstBeatMs = 0;
    };
    void fillBeatSections(const std::vector<GridSection>& sections);
    // Moves every beat marker and arrow stop (the song's offset; the arrows ride on the beats)
    // later by `ms` milliseconds, earlier when negative, as one edit. Steps of a fraction of a
    // sample add up exactly over many presses. Refused (false, with a message) when a marker
    // would leave the music, since it would be lost.
    bool nudgeTiming(double ms);

    // The checks before the arrow and arrow-stop commands: each refusal shows its message and
    // returns false; the command handler inserts only when the check passes.
    bool canInsertArrow();
    bool canInsertStop();

    // Note gestures, each one chart operation (one normalize, one edit counted), so that undo
    // can take each back as one step. All work in the current difficulty at the grid point of
    // the current snap nearest the music position.
    //
    // A note of `kind` in the column. It replaces a note on the same row; a hold or roll of the
    // column whose body reaches the row ends one grid step before it (a tap when nothing is
    // left), so no row ever holds an end and a note together.
    int32_t placeNote(int32_t column, NoteKind kind);
    // The note placed last in the column (by placeNote) becomes a hold from where it was placed
    // to the grid point nearest the position now (a roll stays a roll); notes of the column
    // under the new body go, and a hold reaching into it ends before it. False when there is no
    // such note or the position did not leave its row; the note then stays as it is.
    bool stretchLastNote(int32_t column);
    // The hold under the position in the column becomes a roll, a roll a hold. False when there
    // is none.
    bool toggleRoll(int32_t column);

    // The notes of one difficulty copied into another that has none (one edit); a target with
    // notes is refused with a message, so nothing is lost.
    bool copyChart(DifficultySlot from, DifficultySlot to);

    // Mouse editing.
    int32_t onMouseMove(int32_t x, int32_t y);
    int32_t onMouseDown(bool additive);
    void onMouseUp();
    // The selection box being dragged: its corners as they stand, or none.
    bool selectionBoxShown() const { return boxLeft != -1 && boxTop != -1 && boxRight != -1 && boxBottom != -1; }

    // The first overlay of a kind, or nullptr.
    ChartObject* overlay(ObjectKind kind);
    const ChartObject* overlay(ObjectKind kind) const;

    // The layers of chart items (Beat, ArrowStop, Arrow): while one is hidden its items are
    // invisible to the mouse and the selection commands. The arrow layer takes the target row
    // with it.
    bool layerShown(ObjectKind kind) const;
    void setLayerShown(ObjectKind kind, bool shown);
    // The difficulty shown and edited; any number may be chosen, slots outside 0..15 edit slot 0.
    int32_t difficulty() const { return difficulty_; }
    void setDifficulty(int32_t slot)
    {
        difficulty_ = slot;
        ++arrowChanges;
    }
    DifficultySlot currentSlot() const;
    std::vector<ChartObject>& currentArrows() { return arrows[currentSlot()]; }
    const std::vector<ChartObject>& currentArrows() const { return arrows[currentSlot()]; }
    // Empties the arrow lists of every slot.
    void clearAllArrows();

    // The beat arithmetic over the markers, the stops and the music's length.
    SamplePos musicLength() const { return host_.musicLength(); }
    BeatGrid beatGrid() const;
    int32_t beatToSample(double beat) const;
    double beatAtPosition() const;
    // Beat of the grid point of the current snap nearest a position.
    double nearestSnapBeat(SamplePos position) const;
    // Seeks the music to a beat; false when the beat has no position (fewer than two markers).
    bool seekToBeat(double beat);

    std::vector<ChartObject> overlays;
    std::vector<ChartObject> beats;
    // The uneven tempos inside marker intervals that a song file gave, which markers name by
    // index (ChartObject::tempoProfile; 0 is none). Only added to while a song is open, so that
    // markers taken back by undo still find theirs.
    std::vector<TempoProfile> tempoProfiles;
    // Gives `marker` the profile for its interval (none when it is even).
    void setTempoProfile(ChartObject& marker, TempoProfile profile);
    std::vector<ChartObject> stops;
    std::array<std::vector<ChartObject>, DifficultySlotCount> arrows;
    int32_t grabbedIndex = -1;
    int32_t grabbedKind = -1;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    int32_t mouseDX = 0;
    int32_t mouseDY = 0;
    bool dragging = false;
    int32_t boxLeft = -1;
    int32_t boxTop = -1;
    int32_t boxRight = -1;
    int32_t boxBottom = -1;
    bool dragMoved = false;

    // Edit counters: every user edit bumps contentEdits; one that adds, moves or removes beat
    // markers (or stops) bumps timingEdits too. Readers compare them to see what changed since a
    // song was read or saved.
    uint64_t contentEdits = 0;
    uint64_t timingEdits = 0;
    void noteEdit(bool timing) { ++contentEdits; ++arrowChanges; if (timing) ++timingEdits; }
    // Bumped whenever the arrows may have changed or another difficulty is shown: each edit, each
    // normalize (the song reader's, undo's), a switch of difficulty or of the arrow layer (which
    // undo does after it restores the lists). The view keeps what it works out from the current
    // arrows while it stays the same.
    uint64_t arrowChanges = 0;

    // Screen row of a music position by the view mapping (cursor row plus offset over zoom).
    int32_t screenRow(double position) const { return host_.screenRow(position); }

private:
    // The opcodes that create chart items (beats, stops, arrows).
    int32_t insertChartItem(int32_t op, int32_t a, int32_t b, int32_t c, int32_t d, double beat);
    int32_t addScreenElement(ObjectKind kind, int32_t left, int32_t top, int32_t right, int32_t bottom);
    void appendBeat(SamplePos position, bool selected, int32_t row);
    // A marker about to be added at `position` inside an interval with a tempo profile cuts the
    // profile in two at its time: the part before stays with the interval's first marker, and
    // the part after is returned for the new one.
    TempoProfile cutTempoProfileAt(SamplePos position);
    // Markers about to be deleted (`goes`, by index of the sorted markers) join the intervals
    // around them into one: the marker that stays before them gets their tempo profiles end to
    // end, each over its interval's share of the moving time, so the tempo keeps its times.
    void joinTempoProfiles(const std::vector<bool>& goes);
    int32_t markNextBeat();
    void appendStopEnd(SamplePos position, bool isStart);
    int32_t insertArrowHere(int32_t column);
    int32_t addArrowAt(int32_t column, int32_t rows, int32_t slot, double beat);
    ChartObject makeArrow(int32_t column, double beat, int32_t snapColour) const;
    ChartObject makeArrow(int32_t column, double beat, int32_t snapColour, SamplePos sample) const;
    ChartObject makeArrowAtRow(int32_t column, double beat, int32_t snapColour, int32_t row) const;

    // Mouse picking: the visible object under the mouse with the highest priority.
    struct Pick {
        int32_t kind = -1;
        int32_t index = -1;
    };
    Pick pickUnderMouse() const;
    ChartObject* grabbedObject();

    // Cuts the holds of the column that reach [from, to] and drops the other notes on it,
    // leaving `keep` alone.
    void clearColumnSpan(int32_t column, double from, double to, const ChartObject* keep);
    double gridStep() const;

    ChartHost& host_;
    // The snap colours of the arrows a song read places, kept from batch to batch.
    SnapColourMemo readColours_;
    // The part of a sample the nudges have not yet moved.
    double nudgeResidue_ = 0;
    int32_t difficulty_ = 0;
    // Where placeNote put the last note of each column, in which slot; NaN once used.
    std::array<double, 4> lastPlacedBeat_{NAN, NAN, NAN, NAN};
    std::array<DifficultySlot, 4> lastPlacedSlot_{};
    bool beatsShown_ = false;
    bool stopsShown_ = false;
    bool arrowsShown_ = false;
};
