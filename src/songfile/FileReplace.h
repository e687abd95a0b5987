// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replaces a file only when its new contents were written whole and reached the disk. The text
// goes to a temporary file beside the file (created exclusively, with the file's mode, owner and
// group from the start), is synced, renamed into place, and the folder is synced. On any failure
// the temporary file is removed and the old file stays byte for byte.
//
// A symbolic link is followed: its target is replaced and the link stays. A file with other hard
// links is rewritten in place so every name sees the new text; a copy of the old text is kept
// beside it until the new one is synced, and put back if the write fails.
#include <string>

struct FileReplaceResult {
    bool ok = false;
    std::string reason;       // the system's reason for a failure ("No space left on device")
    std::string writtenPath;  // the file written: a link's target, or the path itself
    unsigned long otherLinks = 0; // other hard links the file has (written in place when > 0)
};

// The steps of a replace, for tests that make one of them fail as a full or broken disk would.
enum class ReplaceStep { None, Create, Write, Sync, Rename, SyncFolder };
struct ReplaceFault {
    ReplaceStep step = ReplaceStep::None;
    int error = 0; // the errno the step fails with
};

FileReplaceResult replaceFile(const std::string& path, const std::string& contents, ReplaceFault fault = {});

bool replaceFileContents(const std::string& path, const std::string& contents);
