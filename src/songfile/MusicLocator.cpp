// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/MusicLocator.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "base/TextUtils.h"
#include "songfile/SmEscapes.h"

namespace fs = std::filesystem;

namespace {

// Turns a music value into an absolute path by going from the exact name to looser ones: the name
// joined to the song's folder, then its cleaned parts, then those parts matched without regard to
// case. The first regular file found ends the search; a miss keeps the path of the first try.
// locateWrittenMusic runs this search on the raw value and, if that misses and holds a backslash,
// again with the escapes resolved.
bool isFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::vector<std::string> windowsParts(const std::string& value)
{
    std::string name = value;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    std::vector<std::string> parts;
    size_t start = 0;
    // A name ending in a separator leaves start equal to the size, where substr still gives a
    // valid empty part.
    while (start <= name.size()) {
        const size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Trimming dots from ".." would empty it and lose the step up; "..\Music \a.ogg." becomes
        // "..", "Music", "a.ogg".
        if (part != "." && part != "..")
            part = trimRight(part, " .");
        if (!part.empty())
            parts.push_back(part);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

// Follows the parts from a folder, taking a part's only case-insensitive match where the exact
// name is missing.
bool followIgnoringCase(fs::path folder, const std::vector<std::string>& parts, fs::path& result)
{
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        fs::path next = folder / part;
        std::error_code error;
        if (part == "." || part == ".." || fs::exists(next, error)) {
            folder = next;
            continue;
        }
        const std::string wanted = toLower(part);
        int matches = 0;
        fs::path match;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            if (toLower(it->path().filename().string()) == wanted) {
                ++matches;
                match = it->path();
            }
        }
        // With "Song.ogg" and "SONG.ogg" on disk, "song.ogg" matches neither, as the choice would
        // be a guess.
        if (matches != 1)
            return false;
        folder = match;
    }
    result = folder;
    return isFile(result);
}

}  // namespace

MusicLocation locateMusic(const std::string& songPath, const std::string& musicValue)
{
    MusicLocation location;
    if (musicValue.empty())
        return location;
    std::error_code error;
    fs::path folder = fs::absolute(fs::path(songPath), error).parent_path();
    const fs::path written(musicValue);
    const fs::path direct = written.is_absolute() ? written : folder / written;
    location.path = direct.lexically_normal().string();
    if (isFile(direct)) {
        location.found = true;
        return location;
    }
    const std::vector<std::string> parts = windowsParts(musicValue);
    if (parts.empty())
        return location;
    // The parts no longer show a leading separator, so the raw value decides whether they start at
    // the root.
    const bool absolute = musicValue[0] == '/' || musicValue[0] == '\\';
    const fs::path start = absolute ? fs::path("/") : folder;
    fs::path plain = start;
    for (const std::string& part : parts)
        plain /= part;
    fs::path result;
    if (isFile(plain))
        result = plain;
    else if (!followIgnoringCase(start, parts, result))
        return location;
    location.path = result.lexically_normal().string();
    location.found = true;
    return location;
}

MusicLocation locateWrittenMusic(const std::string& songPath, const std::string& writtenValue)
{
    const MusicLocation asWritten = locateMusic(songPath, writtenValue);
    if (asWritten.found || writtenValue.find('\\') == std::string::npos)
        return asWritten;
    // "Rock\;Roll.ogg" was first tried as a folder "Rock"; now it is "Rock;Roll.ogg". If both
    // miss, the as-written result is returned.
    const MusicLocation resolved = locateMusic(songPath, resolveEscapes(writtenValue));
    return resolved.found ? resolved : asWritten;
}
