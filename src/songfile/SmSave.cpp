// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a song file: the text is composed whole, then replaces the file in one step.
#include "chart/BeatChart.h"
#include "songfile/FileReplace.h"
#include "songfile/MusicLocator.h"
#include "songfile/MusicName.h"
#include "songfile/SmFile.h"
#include "songfile/SmWriter.h"
#include "songfile/SongInfo.h"

SaveOutcome SmFile::write(const std::string& path, const std::string& musicPath)
{
    const SongInfo* info = &info_;
    const BeatChart* chart = &chart_;
    SongToSave song;
    song.title = info->title;
    song.subtitle = info->subtitle;
    song.artist = info->artist;
    song.credit = info->credit;
    song.selectable = info->selectable;
    song.useDefaultTempo = info->useDefaultTempo;
    song.displayBpm = info->displayBpm;
    // The music named as the song file named it, while it is still the music it found and that
    // name still finds it from where the song is written; otherwise its path from the new place.
    const bool sameMusic = keep_.valid && (musicPath.empty() || musicPath == keep_.musicPath);
    if (sameMusic && (keep_.musicPath.empty() || locateWrittenMusic(path, keep_.musicValue).path == keep_.musicPath)) {
        song.musicName = keep_.musicValue;
        song.musicNameAsWritten = true;
    } else
        song.musicName = musicNameForSong(path, musicPath.empty() ? keep_.musicPath : musicPath);
    for (const ChartObject& marker : chart->beats)
        song.markers.push_back(marker.samplePos);
    if (chart->tempoProfiles.size() > 1) {
        const BeatGrid grid = chart->beatGrid();
        for (size_t k = 0; k < chart->beats.size(); ++k) {
            const TempoProfile* profile = grid.profiles.of(k);
            song.profiles.push_back(profile ? *profile : TempoProfile{});
        }
    }
    for (size_t i = 0; i + 1 < chart->stops.size(); i += 2)
        song.stops.push_back({chart->stops[i].samplePos, chart->stops[i + 1].samplePos});
    for (size_t slot = 0; slot < song.arrows.size(); ++slot)
        song.arrows[slot] = editorArrowsOf(chart->arrows[slot]);
    song.keep = keep_.valid ? &keep_ : nullptr;
    song.tempoAsRead = keep_.valid && chart->timingEdits == keep_.timingEditsAtRead;

    const SavedText saved = composeSong(song);
    SaveOutcome outcome;
    if (!saved.ok)
        return outcome;
    const FileReplaceResult replaced = replaceFile(path, saved.text);
    if (!replaced.ok) {
        outcome.failure = replaced.reason;
        return outcome;
    }
    outcome.otherLinks = replaced.otherLinks;
    markSaved();
    outcome.result = saved.exact ? SaveResult::Saved : SaveResult::SavedWithLosses;
    return outcome;
}
