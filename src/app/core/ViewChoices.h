// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Options and view choices the program remembers between runs: read from and applied to the
// application objects, and kept in the settings file.
#include <cstdint>

#include "chart/Types.h"

struct AppObjects;
class QSettings;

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

    bool operator==(const ViewChoices&) const = default;
};

ViewChoices currentViewChoices(const AppObjects& objects);
// Through each object's setter, so the menu marks follow.
void applyViewChoices(AppObjects& objects, const ViewChoices& choices);

// A value that is missing, malformed or out of range keeps its start value.
ViewChoices loadViewChoices(QSettings& settings);
void saveViewChoices(QSettings& settings, const ViewChoices& choices);
