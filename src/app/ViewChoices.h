// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Options and view choices the program remembers between runs: read from and applied to the
// workspace and the renderer, and kept in the settings file.
#include <cstdint>

#include "base/Types.h"

class QSettings;
class Renderer;
struct Workspace;

struct ViewChoices {
    // The start values of a first run.
    bool creepingCursor = true;
    bool showWaveform = false;
    bool showBeats = false;
    bool showStops = false;
    bool showArrows = false;
    int32_t difficulty = 0;
    bool showFramerate = false;
    TimeFormat timeFormat = TimeFormat::Normal;
    uint32_t snapDivisions = 0;
    int32_t zoomLevel = 4;
    // The fine zoom's step, or -1 while a level is shown.
    int32_t zoomStep = -1;

    bool operator==(const ViewChoices&) const = default;
};

ViewChoices currentViewChoices(const Workspace& workspace, const Renderer& renderer);
// Through each object's setter.
void applyViewChoices(Workspace& workspace, Renderer& renderer, const ViewChoices& choices);

// A value that is missing, malformed or out of range keeps its start value.
ViewChoices loadViewChoices(QSettings& settings);
void saveViewChoices(QSettings& settings, const ViewChoices& choices);
