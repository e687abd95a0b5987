// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The songs and music files opened last, newest first, as File > Open Recent lists them.
#include <string>
#include <vector>

class RecentFiles {
public:
    static constexpr size_t Capacity = 10;

    RecentFiles() = default;
    // A stored list, taken as if its files were added from the oldest to the newest.
    explicit RecentFiles(const std::vector<std::string>& newestFirst);

    // Puts the file first, made absolute; an earlier entry for it moves up rather than repeating.
    // The oldest entry beyond the capacity drops out. An empty path is no file.
    void add(const std::string& path);
    void remove(const std::string& path);
    // Drops every entry that is no longer a file that can be opened.
    void prune();
    void clear() { paths_.clear(); }

    const std::vector<std::string>& paths() const { return paths_; }

private:
    std::vector<std::string> paths_;
};
