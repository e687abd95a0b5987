// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The open song kept aside whole while a song being loaded is shown in its place, and put back
// as it was when that load is cancelled or fails: its content, composed as a save would into a
// folder of its own (never beside the user's files) and read back from there; its song and music
// paths; its decoded music and waveform tables (so nothing is decoded again); the title, the
// status text, the cursor, zoom, snap and difficulty. The shell's edit history is kept aside by
// the caller (EditHistoryPort). A song that holds nothing a save writes (no file read, no
// markers, stops or arrows, no properties: the editor as started, or music just opened) is
// kept without composing it, which a save would refuse. A song with no unsaved work whose file
// is still as it was comes back from that file, so that a later save names its music as the
// file does (a copy composed elsewhere names it from there).
#include <memory>
#include <string>

#include "document/ZoomView.h"

struct Workspace;
struct DecodedAudio;

class StashedSong {
public:
    // Null when the song cannot be kept exactly (a save would lose items, or cannot be written):
    // a load then shows its song only once it is done, as without keeping aside.
    static std::unique_ptr<StashedSong> keep(Workspace& workspace, bool unsaved);
    ~StashedSong();
    StashedSong(const StashedSong&) = delete;
    StashedSong& operator=(const StashedSong&) = delete;

    // Reads the song back into the workspace as it was; false (the editor then empty) when the
    // kept copy cannot be read. The copy is then left where it is (copyLeft()), not removed.
    bool restore(Workspace& workspace);
    // After a failed restore: the composed copy left for the user, or empty when there is none.
    const std::string& copyLeft() const { return copyLeft_; }

private:
    StashedSong() = default;

    std::string folder_;
    std::string songPath_;
    bool songPathKnown_ = false;
    std::string musicPath_;
    // How the song file named its music, and where that led, before it was composed elsewhere.
    std::string musicValue_;
    std::string keptMusicPath_;
    std::shared_ptr<const DecodedAudio> music_;
    std::string title_;
    std::string status_;
    SamplePos position_ = 0;
    ZoomView::Zoom zoom_{};
    int32_t snapIndex_ = 0;
    int32_t difficulty_ = 0;
    bool waveformShown_ = false;
    bool blank_ = false;
    // The song file's bytes when the song had no unsaved work; empty otherwise.
    std::string savedBytes_;
    std::string copyLeft_;
};
