// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kinds of note a chart holds, each spelled as the song file spells its head.
#include <cstdint>
#include <optional>

enum class NoteKind : char {
    Tap = '1',
    Hold = '2', // a head; its end is the note's end beat
    Roll = '4',
    Mine = 'M',
    Lift = 'L',
    Fake = 'F',
};

// Holds and rolls reach from their beat to their end beat.
inline bool hasBody(NoteKind kind) { return kind == NoteKind::Hold || kind == NoteKind::Roll; }

// The kind a song file's character names; none for "0", "3" (an end) and characters the chart does
// not hold (keys, and whatever else a file may carry).
inline std::optional<NoteKind> noteKindOf(char c)
{
    switch (c) {
    case '1': return NoteKind::Tap;
    case '2': return NoteKind::Hold;
    case '4': return NoteKind::Roll;
    case 'M': return NoteKind::Mine;
    case 'L': return NoteKind::Lift;
    case 'F': return NoteKind::Fake;
    default: return std::nullopt;
    }
}

// The name scripts read in "--info": "tap", "hold", "roll", "mine", "lift", "fake".
inline const char* noteKindName(NoteKind kind)
{
    switch (kind) {
    case NoteKind::Hold: return "hold";
    case NoteKind::Roll: return "roll";
    case NoteKind::Mine: return "mine";
    case NoteKind::Lift: return "lift";
    case NoteKind::Fake: return "fake";
    case NoteKind::Tap: break;
    }
    return "tap";
}
