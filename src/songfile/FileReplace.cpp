#include "songfile/FileReplace.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

bool replaceFileContents(const std::string& path, const std::string& contents)
{
    std::error_code error;
    const fs::path target(path);
    if (target.filename().empty() || fs::is_directory(target, error))
        return false;
    const bool replacing = fs::exists(target, error);
    fs::perms permissions = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    if (replacing) {
        permissions = fs::status(target, error).permissions();
        // A file the user made read-only is not replaced behind their back.
        if (error || (permissions & fs::perms::owner_write) == fs::perms::none)
            return false;
    }

    std::random_device random;
    const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".saving-" +
                                                       std::to_string(random()));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        out.close();
        if (!out) {
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::permissions(temporary, permissions, error);
    fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}
