// Saving a song file: the text is composed whole, then replaces the file in one step.
#include "app/core/ShellState.h"
#include "app/core/SongInfo.h"
#include "app/core/StatusBar.h"
#include "chart/BeatChart.h"
#include "chart/WindowServices.h"
#include "songfile/FileReplace.h"
#include "songfile/SmFile.h"
#include "songfile/SmWriter.h"
#include "timeline/MusicPlayer.h"

#include <string>

namespace {

const char* const SaveFailed = "Varnock Studio cannot save the SM file for one reason or another.";

}  // namespace

bool SmFile::write(const std::string& path)
{
    StatusBar* statusBar = StatusBar::instance();
    statusBar->setText(0, "Saving Stepmania Format...");

    const SongInfo* info = SongInfo::instance();
    const BeatChart* chart = BeatChart::instance();
    const MusicPlayer* music = MusicPlayer::instance();
    SongToSave song;
    song.title = info->title;
    song.subtitle = info->subtitle;
    song.artist = info->artist;
    song.credit = info->credit;
    song.selectable = info->selectable;
    song.useDefaultTempo = info->useDefaultTempo;
    song.displayBpm = info->displayBpm;
    // The music named as the song file named it, while it is still the music it found.
    const std::string& musicPath = music->musicPath;
    if (keep_.valid && (musicPath.empty() || musicPath == keep_.musicPath))
        song.musicName = keep_.musicValue;
    else
        song.musicName = fileNameOf(musicPath);
    for (const ChartObject& marker : chart->beats)
        song.markers.push_back(marker.samplePos);
    for (size_t i = 0; i + 1 < chart->stops.size(); i += 2)
        song.stops.push_back({chart->stops[i].samplePos, chart->stops[i + 1].samplePos});
    for (size_t slot = 0; slot < 4; ++slot)
        for (const ChartObject& arrow : chart->arrows[slot])
            song.arrows[slot].push_back({arrow.beat, arrow.column});
    song.keep = keep_.valid ? &keep_ : nullptr;
    song.tempoAsRead = keep_.valid && chart->timingEdits == keep_.timingEditsAtRead;

    const SavedText saved = composeSong(song);
    if (!saved.ok) {
        WindowServices::instance()->messageBox(SaveFailed);
        statusBar->setText(0, ShellState::VersionText);
        return false;
    }
    const FileReplaceResult replaced = replaceFile(path, saved.text);
    if (!replaced.ok) {
        WindowServices::instance()->messageBox("Cannot save " + path + ": " + replaced.reason);
        statusBar->setText(0, ShellState::VersionText);
        return false;
    }
    statusBar->setTitle(info->title.empty() ? path : info->title);
    std::string savedText = saved.exact ? "File Saved." : "File Saved. Some Items cannot be transferred to SM Format.";
    if (replaced.otherLinks > 0)
        savedText += " The file has " + std::to_string(replaced.otherLinks) +
                     (replaced.otherLinks == 1 ? " other name (a hard link)" : " other names (hard links)") +
                     ": it was rewritten in place, so they show the new song too.";
    WindowServices::instance()->messageBox(savedText, "File Saved");
    statusBar->setText(0, ShellState::VersionText);
    markSaved();
    return true;
}
