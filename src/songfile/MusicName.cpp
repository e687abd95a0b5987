// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/MusicName.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Works out how a song refers to its music, and can place a copy in the song's folder. Paths are
// made absolute and canonical first, so links and ".." steps in their existing parts do not
// distort the comparison. The stored name and the outside-the-folder answer come from the same
// relative path, so they agree.
fs::path songFolder(const std::string& songPath)
{
    std::error_code error;
    fs::path folder = fs::weakly_canonical(fs::absolute(fs::path(songPath), error), error).parent_path();
    return folder;
}

fs::path wholePath(const std::string& path)
{
    std::error_code error;
    return fs::weakly_canonical(fs::absolute(fs::path(path), error), error);
}

fs::path relativeMusic(const std::string& songPath, const std::string& musicPath)
{
    return wholePath(musicPath).lexically_relative(songFolder(songPath));
}

bool sameContents(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    // A failed size reads as the largest value, so one failure makes the sizes differ; if both
    // fail they are equal and error decides.
    if (fs::file_size(a, error) != fs::file_size(b, error) || error)
        return false;
    std::ifstream one(a, std::ios::binary), two(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(one), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(two), std::istreambuf_iterator<char>());
}

}  // namespace

std::string musicNameForSong(const std::string& songPath, const std::string& musicPath)
{
    if (musicPath.empty())
        return {};
    const fs::path relative = relativeMusic(songPath, musicPath);
    // No relative way there (another root): the whole path still finds the music.
    if (relative.empty())
        return wholePath(musicPath).generic_string();
    return relative.generic_string();
}

bool musicLiesOutsideSongFolder(const std::string& songPath, const std::string& musicPath)
{
    if (musicPath.empty())
        return false;
    const fs::path relative = relativeMusic(songPath, musicPath);
    // The whole first component is compared, so a folder named "..extras" counts as inside.
    return relative.empty() || *relative.begin() == "..";
}

std::optional<std::string> copyMusicBesideSong(const std::string& songPath, const std::string& musicPath,
                                               std::string& reason)
{
    const fs::path source = wholePath(musicPath);
    const fs::path target = songFolder(songPath) / source.filename();
    std::error_code error;
    if (fs::exists(target, error)) {
        // Music already in the song's folder is its own target and ends here, with nothing copied.
        if (sameContents(source, target))
            return target.string();
        reason = target.string() + " already exists and is another file";
        return std::nullopt;
    }
    // Without an overwrite option, copy_file fails if the target has appeared since the check
    // above.
    if (!fs::copy_file(source, target, error)) {
        reason = error ? error.message() : "the copy failed";
        return std::nullopt;
    }
    return target.string();
}
