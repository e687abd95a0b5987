// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Headless song-file tools for scripts: what reading a .sm file gives, as JSON on stdout, and a
// read followed by a save as Save As does it. Neither opens a window or a sound device.

// True when the path names a song file (ends in ".sm" in any case).
bool isSongFilePath(const char* path);
// Exit status 0 when the read succeeded, 1 otherwise.
int printSongFileInfo(const char* path);
// Messages go to stderr; exit status 0 when the save succeeded.
int resaveSong(const char* inputPath, const char* outputPath);
