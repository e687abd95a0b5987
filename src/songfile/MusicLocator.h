// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds the music file a song names, relative to the song file's folder (never the working
// folder). Names written on Windows also work: "\" separates folders, trailing blanks and dots
// of each part are dropped, and a part whose case differs from the file on disk matches when it
// is the only such name in its folder.
#include <string>

struct MusicLocation {
    std::string path; // absolute; the name as written, joined to the song's folder, when not found
    bool found = false;
};

MusicLocation locateMusic(const std::string& songPath, const std::string& musicValue);
// The music a "#MUSIC" value names as it stands in the file, escapes unresolved: first as
// written (where "\" may be a Windows folder separator), then with its escapes resolved.
MusicLocation locateWrittenMusic(const std::string& songPath, const std::string& writtenValue);
