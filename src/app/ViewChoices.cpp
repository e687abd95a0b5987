// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ViewChoices.h"

#include <QSettings>
#include <algorithm>

#include "document/Workspace.h"
#include "render/Renderer.h"

namespace {

// The zoom levels the zoom commands step between.
constexpr int32_t ClosestZoom = 1;
// These bounds hold both for a level read from the settings and for one being applied.
constexpr int32_t FarthestZoom = 5;

// These texts are what the settings file holds, and loading compares against this same function.
// Changing one makes files saved earlier fall back to the start format.
const char* timeFormatName(TimeFormat format)
{
    switch (format) {
    case TimeFormat::Samples: return "samples";
    case TimeFormat::Beats: return "beats";
    case TimeFormat::Normal: break;
    }
    return "normal";
}

// Only the texts this program writes are taken: a hand-edited or damaged file cannot smuggle in
// a value the setters were never meant to see.
bool readBool(QSettings& settings, const char* key, bool fallback)
{
    // A missing key gives an empty text and so the fallback, as do "1" and "TRUE".
    const QString text = settings.value(QLatin1String(key)).toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return fallback;
}

// A number outside low to high is replaced by the fallback, not moved to the nearest bound: 7 for
// a range of 0 to 3 gives the fallback. Text that is no whole number does the same.
int64_t readInt(QSettings& settings, const char* key, int64_t low, int64_t high, int64_t fallback)
{
    bool ok = false;
    const qlonglong value = settings.value(QLatin1String(key)).toString().toLongLong(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

}  // namespace

ViewChoices currentViewChoices(const Workspace& workspace, const Renderer& renderer)
{
    ViewChoices choices;
    choices.creepingCursor = workspace.zoomView.creepingCursor();
    choices.showWaveform = workspace.zoomView.showWaveform;
    choices.showBeats = workspace.beatChart.layerShown(ObjectKind::Beat);
    choices.showStops = workspace.beatChart.layerShown(ObjectKind::ArrowStop);
    choices.showArrows = workspace.beatChart.layerShown(ObjectKind::Arrow);
    choices.difficulty = workspace.beatChart.difficulty();
    choices.showFramerate = renderer.isShown();
    choices.timeFormat = workspace.musicPlayer.timeFormat;
    choices.snapDivisions = workspace.musicPlayer.snapDivisions();
    choices.zoomLevel = workspace.zoomView.zoomLevel;
    // Between levels the exact step is recorded as well; otherwise zoomStep keeps its -1.
    if (workspace.zoomView.betweenLevels())
        choices.zoomStep = workspace.zoomView.fineStep();
    return choices;
}

// Numbers are brought into range here again, because the choices need not come from
// loadViewChoices().
void applyViewChoices(Workspace& workspace, Renderer& renderer, const ViewChoices& choices)
{
    workspace.zoomView.setCreepingCursor(choices.creepingCursor);
    workspace.zoomView.setShowWaveform(choices.showWaveform);
    workspace.beatChart.setLayerShown(ObjectKind::Beat, choices.showBeats);
    workspace.beatChart.setLayerShown(ObjectKind::ArrowStop, choices.showStops);
    workspace.beatChart.setDifficulty(std::clamp(choices.difficulty, 0, 3));
    workspace.beatChart.setLayerShown(ObjectKind::Arrow, choices.showArrows);
    renderer.setShowFramerate(choices.showFramerate);
    workspace.musicPlayer.setTimeFormat(choices.timeFormat);
    // Divisions that match no snap setting give a negative index, which becomes index 0.
    workspace.musicPlayer.setSnap(std::max(snapIndexOfDivisions(choices.snapDivisions), 0), true);
    workspace.zoomView.setPreset(std::clamp(choices.zoomLevel, ClosestZoom, FarthestZoom));
    // zoomFine() is given a difference, so the current step is read after the preset has been set.
    // If the preset leaves step 30 and 42 was saved, the zoom moves by 12.
    if (choices.zoomStep >= 0)
        workspace.zoomView.zoomFine(choices.zoomStep - workspace.zoomView.fineStep());
}

ViewChoices loadViewChoices(QSettings& settings)
{
    // Supplies the fallbacks. The other object begins with the same values, so a time format or
    // snap that is not recognised simply stays unassigned.
    const ViewChoices start;
    ViewChoices choices;
    settings.beginGroup(QStringLiteral("View"));
    choices.creepingCursor = readBool(settings, "creepingCursor", start.creepingCursor);
    choices.showWaveform = readBool(settings, "showWaveform", start.showWaveform);
    choices.showBeats = readBool(settings, "showBeats", start.showBeats);
    // The key differs from the field's name; saveViewChoices() must write the same one.
    choices.showStops = readBool(settings, "showArrowStops", start.showStops);
    choices.showArrows = readBool(settings, "showArrows", start.showArrows);
    choices.difficulty = static_cast<int32_t>(readInt(settings, "difficulty", 0, 3, start.difficulty));
    choices.showFramerate = readBool(settings, "showFramerate", start.showFramerate);
    const QString format = settings.value(QStringLiteral("timeFormat")).toString();
    for (TimeFormat candidate : {TimeFormat::Normal, TimeFormat::Samples, TimeFormat::Beats})
        if (format == QLatin1String(timeFormatName(candidate)))
            choices.timeFormat = candidate;
    // The range test comes first, so the cast to unsigned loses nothing. A number within the range
    // must still be a known snap division to be taken.
    const int64_t divisions = readInt(settings, "snapDivisions", 0, 16, start.snapDivisions);
    if (snapIndexOfDivisions(static_cast<uint32_t>(divisions)) >= 0)
        choices.snapDivisions = static_cast<uint32_t>(divisions);
    choices.zoomLevel = static_cast<int32_t>(readInt(settings, "zoomLevel", ClosestZoom, FarthestZoom, start.zoomLevel));
    // The lower bound is -1 so that "no fine step" is itself a valid value.
    choices.zoomStep = static_cast<int32_t>(readInt(settings, "zoomStep", -1, 1000, start.zoomStep));
    // Each beginGroup() needs its endGroup(), or later keys used through this settings object
    // would land under "View".
    settings.endGroup();
    return choices;
}

void saveViewChoices(QSettings& settings, const ViewChoices& choices)
{
    // Writes exactly the two texts that readBool() accepts.
    auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    settings.beginGroup(QStringLiteral("View"));
    settings.setValue(QStringLiteral("creepingCursor"), flag(choices.creepingCursor));
    settings.setValue(QStringLiteral("showWaveform"), flag(choices.showWaveform));
    settings.setValue(QStringLiteral("showBeats"), flag(choices.showBeats));
    settings.setValue(QStringLiteral("showArrowStops"), flag(choices.showStops));
    settings.setValue(QStringLiteral("showArrows"), flag(choices.showArrows));
    settings.setValue(QStringLiteral("difficulty"), choices.difficulty);
    settings.setValue(QStringLiteral("showFramerate"), flag(choices.showFramerate));
    settings.setValue(QStringLiteral("timeFormat"), QLatin1String(timeFormatName(choices.timeFormat)));
    settings.setValue(QStringLiteral("snapDivisions"), choices.snapDivisions);
    settings.setValue(QStringLiteral("zoomLevel"), choices.zoomLevel);
    // At a plain level the key is removed. A step left from an earlier save would otherwise be
    // loaded and applied on top of the level.
    if (choices.zoomStep >= 0)
        settings.setValue(QStringLiteral("zoomStep"), choices.zoomStep);
    else
        settings.remove(QStringLiteral("zoomStep"));
    settings.endGroup();
}
