// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// aubio, loaded when the first onset detection runs rather than when the program starts: the
// library brings most of FFmpeg with it, which would otherwise slow every start (the command
// line included) and cost tens of megabytes that only the detection uses.
#include <aubio/aubio.h>

struct AubioLibrary {
    aubio_onset_t* (*newOnset)(const char_t*, uint_t, uint_t, uint_t) = nullptr;
    void (*deleteOnset)(aubio_onset_t*) = nullptr;
    fvec_t* (*newVector)(uint_t) = nullptr;
    void (*deleteVector)(fvec_t*) = nullptr;
    uint_t (*setThreshold)(aubio_onset_t*, smpl_t) = nullptr;
    uint_t (*setSilence)(aubio_onset_t*, smpl_t) = nullptr;
    uint_t (*setMinimumInterval)(aubio_onset_t*, smpl_t) = nullptr;
    void (*detect)(aubio_onset_t*, const fvec_t*, fvec_t*) = nullptr;
    uint_t (*lastOnset)(const aubio_onset_t*) = nullptr;
};

// The library with every function found, or null when it cannot be loaded (it is then named on
// stderr once).
const AubioLibrary* aubioLibrary();
