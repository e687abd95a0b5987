// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/RecentFiles.h"

#include <algorithm>
#include <filesystem>

namespace {

// One spelling per file: absolute, with "." and ".." and doubled slashes taken out. Links are not
// resolved, so the list shows the name the user chose.
std::string normalised(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

}  // namespace

RecentFiles::RecentFiles(const std::vector<std::string>& newestFirst)
{
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it)
        add(*it);
}

void RecentFiles::add(const std::string& path)
{
    if (path.empty())
        return;
    const std::string file = normalised(path);
    remove(file);
    paths_.insert(paths_.begin(), file);
    if (paths_.size() > Capacity)
        paths_.resize(Capacity);
}

void RecentFiles::remove(const std::string& path)
{
    if (path.empty())
        return;
    const std::string file = normalised(path);
    paths_.erase(std::remove(paths_.begin(), paths_.end(), file), paths_.end());
}

void RecentFiles::prune()
{
    paths_.erase(std::remove_if(paths_.begin(), paths_.end(),
                                [](const std::string& file) {
                                    std::error_code error;
                                    return !std::filesystem::is_regular_file(file, error);
                                }),
                 paths_.end());
}
