// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/StashedSong.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "document/Workspace.h"

namespace {

constexpr const char* kSongName = "kept.sm";

// A fresh folder of the program's own under the system's temporary folder; empty when none can be made.
std::string freshFolder()
{
    static std::atomic<unsigned> counter{0};
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
        return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder =
            base / ("varnock-kept-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1)));
        if (std::filesystem::create_directory(folder, error)) {
            // The user's work, for the user's eyes only.
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
            return folder.string();
        }
    }
    return {};
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isBlank(const Workspace& workspace)
{
    const BeatChart& chart = workspace.beatChart;
    const SongInfo& info = workspace.songInfo;
    for (const std::vector<ChartObject>& arrows : chart.arrows)
        if (!arrows.empty())
            return false;
    return !workspace.smFile.kept().valid && workspace.smFile.tagValues.empty() && chart.beats.empty() &&
           chart.stops.empty() && info.edits == 0 && info.title.empty() && info.subtitle.empty() &&
           info.artist.empty() && info.credit.empty();
}

}  // namespace

std::unique_ptr<StashedSong> StashedSong::keep(Workspace& workspace, bool unsaved)
{
    std::unique_ptr<StashedSong> kept(new StashedSong);
    const std::string musicPath = workspace.musicPlayer.musicPath;
    kept->blank_ = isBlank(workspace);
    if (!kept->blank_) {
        kept->folder_ = freshFolder();
        if (kept->folder_.empty())
            return nullptr;
        // The song as a save composes it; one the format cannot hold whole is not kept this way.
        const SaveOutcome outcome = workspace.smFile.write(kept->folder_ + "/" + kSongName, musicPath);
        if (outcome.result != SaveResult::Saved)
            return nullptr;  // the destructor removes the folder
    }
    if (!unsaved && !kept->blank_ && workspace.shellState.songPathKnown)
        kept->savedBytes_ = bytesOf(workspace.shellState.songPath);
    // The copy names the music by a way from its own folder; the song named it from its own.
    const SongKeep& read = workspace.smFile.kept();
    kept->musicValue_ = read.valid ? read.musicValue : std::string();
    kept->keptMusicPath_ = read.valid ? read.musicPath : std::string();
    kept->songPath_ = workspace.shellState.songPath;
    kept->songPathKnown_ = workspace.shellState.songPathKnown;
    kept->musicPath_ = musicPath;
    kept->music_ = workspace.musicPlayer.music();
    kept->title_ = workspace.windowServices.title();
    kept->status_ = workspace.windowServices.statusText(0);
    kept->position_ = workspace.musicPlayer.position();
    kept->zoom_ = workspace.zoomView.zoom();
    kept->snapIndex_ = workspace.musicPlayer.snapIndex();
    kept->difficulty_ = workspace.beatChart.difficulty();
    kept->waveformShown_ = workspace.zoomView.showWaveform;
    return kept;
}

StashedSong::~StashedSong()
{
    if (folder_.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
}

bool StashedSong::restore(Workspace& workspace)
{
    // The music it was edited on, already decoded: the read takes it rather than decoding again.
    if (music_)
        workspace.transport.offerDecoded(musicPath_, music_);
    workspace.songInfo.reset();
    bool read = true;
    if (blank_) {
        workspace.smFile.clear();
        if (music_)
            workspace.musicPlayer.loadMusic(musicPath_, std::string());
        else
            workspace.musicPlayer.closeMusic();
    } else {
        const bool fileAsItWas = !savedBytes_.empty() && bytesOf(songPath_) == savedBytes_;
        read = workspace.smFile.read(fileAsItWas ? songPath_ : folder_ + "/" + kSongName, [this, &workspace](const std::string&) {
            workspace.musicPlayer.loadMusic(musicPath_, std::string());
        });
        if (read && !fileAsItWas)
            workspace.smFile.nameMusicAs(musicValue_, keptMusicPath_);
    }
    if (!read) {
        // The work is in that copy alone now: it stays for the user to find.
        if (!blank_ && !folder_.empty()) {
            copyLeft_ = folder_ + "/" + kSongName;
            folder_.clear();
        }
        workspace.closeSong();
        return false;
    }
    workspace.shellState.songPath = songPath_;
    workspace.shellState.songPathKnown = songPathKnown_;
    workspace.windowServices.setTitle(title_);
    workspace.statusBar.setText(0, status_);
    workspace.beatChart.setDifficulty(difficulty_);
    workspace.musicPlayer.setSnap(snapIndex_, true);
    workspace.zoomView.setZoom(zoom_);
    workspace.zoomView.setShowWaveform(waveformShown_);
    workspace.musicPlayer.seek(static_cast<uint32_t>(position_));
    return true;
}
