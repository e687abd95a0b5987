// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The headless "--info FILE" report: JSON about a song or music file on stdout.
// Returns the process exit status (0 done, 1 the file could not be read).
int printFileInfo(const char* path);
