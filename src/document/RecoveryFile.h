// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The unsaved work kept aside in a folder of the program's own (never beside the user's files),
// so a crash, a power cut or an ending signal loses at most the work since the last write. The
// folder holds the song as a save would compose it (recovery.sm) and a note of where it came from
// (recovery.txt: the song file's path and the music's path, one a line), since the song names its
// music relative to its own folder.
//
// The song file counts a write as a save (its edit counters); the shell's edit history, which is
// what decides whether work is unsaved while the window is open, is left as it is.
#include <string>

struct Workspace;

class RecoveryFile {
public:
    RecoveryFile(Workspace& workspace, std::string folder);

    // Writes the song as it is now; false when it could not be written (the old copy then stays).
    bool write();
    bool exists() const;
    // The song file the kept work belongs to; empty for a song that was never saved.
    std::string songPath() const;
    // Reads the kept work into the workspace with the music it was edited on, the song's own
    // path restored. False after the reader's message.
    bool restore();
    // Removes the kept work.
    void discard();

    std::string songFile() const { return folder_ + "/recovery.sm"; }
    std::string noteFile() const { return folder_ + "/recovery.txt"; }

private:
    struct Note {
        std::string songPath;
        std::string musicPath;
    };
    Note readNote() const;

    Workspace& workspace_;
    std::string folder_;
};
