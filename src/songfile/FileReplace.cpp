// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/FileReplace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Links followed at most, as the system itself gives up (ELOOP).
constexpr int MaxLinkHops = 40;

std::string reasonOf(int error) { return std::strerror(error); }

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path names once every symbolic link on its end is followed (the file need not
// exist: a dangling link names the file to create). 0, or the errno that stops the walk.
int followLinks(std::string& path)
{
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(info.st_mode))
            return 0;
        std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 256) + 1, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return errno;
        target.resize(static_cast<size_t>(length));
        path = !target.empty() && target[0] == '/' ? target : folderOf(path) + "/" + target;
    }
    return ELOOP;
}

// Writes all of bytes from the start of the file.
bool writeBytes(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The system calls of a replace, each of which a test can make fail.
class Steps {
public:
    explicit Steps(ReplaceFault fault)
        : fault_(fault)
    {
    }
    // True when the step is to fail now, with errno set.
    bool injected(ReplaceStep step) const
    {
        if (fault_.step != step)
            return false;
        errno = fault_.error;
        return true;
    }

    bool writeAll(int fd, const std::string& bytes) const { return !injected(ReplaceStep::Write) && writeBytes(fd, bytes); }
    bool sync(int fd) const { return !injected(ReplaceStep::Sync) && fsync(fd) == 0; }
    bool syncFolder(const std::string& folder) const
    {
        if (injected(ReplaceStep::SyncFolder))
            return false;
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        // Some file systems cannot sync a folder at all; that is not a failed save.
        const bool synced = fsync(fd) == 0 || errno == EINVAL;
        const int error = errno;
        close(fd);
        errno = error;
        return synced;
    }
    bool rename(const std::string& from, const std::string& to) const
    {
        return !injected(ReplaceStep::Rename) && ::rename(from.c_str(), to.c_str()) == 0;
    }

    // A new file beside `target` with a name of its own, opened for writing; -1 with errno.
    int createBeside(const std::string& target, const char* kind, mode_t mode, std::string& created) const
    {
        if (injected(ReplaceStep::Create))
            return -1;
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            created = folderOf(target) + "/." + nameOf(target) + kind + std::to_string(random());
            const int fd = open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0 || errno != EEXIST)
                return fd;
        }
        return -1;
    }

private:
    ReplaceFault fault_;
};

FileReplaceResult failure(int error)
{
    FileReplaceResult result;
    result.reason = reasonOf(error);
    return result;
}

// Gives the new file the old one's owner, group and mode before any data is in it. An owner
// the process may not give is left as it is; the group alone is tried then.
void takeOwnerAndMode(int fd, const struct stat& old)
{
    if (old.st_uid != geteuid() || old.st_gid != getegid())
        if (fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)!fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    // After the owner: changing it clears the set-user and set-group bits.
    fchmod(fd, old.st_mode & 07777);
}

// Writes `contents` to a temporary file and renames it over `target`.
FileReplaceResult replaceByRename(const std::string& target, const std::string& contents, const struct stat* old,
                                  const Steps& steps)
{
    std::string temporary;
    const int fd = steps.createBeside(target, ".saving-", old ? (old->st_mode & 07777) : 0666, temporary);
    if (fd < 0)
        return failure(errno);
    if (old)
        takeOwnerAndMode(fd, *old);
    bool written = steps.writeAll(fd, contents) && steps.sync(fd);
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written || !steps.rename(temporary, target)) {
        if (written)
            error = errno;
        unlink(temporary.c_str());
        return failure(error);
    }
    if (!steps.syncFolder(folderOf(target))) {
        // The new text is in place but may not survive a power cut: the user is told to save again.
        return failure(errno);
    }
    FileReplaceResult result;
    result.ok = true;
    result.writtenPath = target;
    return result;
}

bool readAll(int fd, std::string& bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

// Rewrites a hard-linked file in place. A copy of the old text goes beside it first (synced), so
// a failed or interrupted write can be undone; the copy is removed once the new text is synced.
FileReplaceResult replaceInPlace(const std::string& target, const std::string& contents, const struct stat& old,
                                 const Steps& steps)
{
    const int fd = open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return failure(errno);
    std::string oldBytes;
    if (!readAll(fd, oldBytes)) {
        const int error = errno;
        close(fd);
        return failure(error);
    }
    std::string copy;
    const int copyFd = steps.createBeside(target, ".before-saving-", 0600, copy);
    if (copyFd < 0) {
        const int error = errno;
        close(fd);
        return failure(error);
    }
    const bool copied = steps.writeAll(copyFd, oldBytes) && steps.sync(copyFd);
    int error = errno;
    close(copyFd);
    if (!copied) {
        unlink(copy.c_str());
        close(fd);
        return failure(error);
    }
    const bool written = steps.writeAll(fd, contents) &&
                         ftruncate(fd, static_cast<off_t>(contents.size())) == 0 && steps.sync(fd);
    error = errno;
    if (!written) {
        // The old text fits where it was: putting it back needs no new space.
        const bool restored = writeBytes(fd, oldBytes);
        if (restored && ftruncate(fd, static_cast<off_t>(oldBytes.size())) == 0 && fsync(fd) == 0)
            unlink(copy.c_str());
        close(fd);
        FileReplaceResult result = failure(error);
        if (!restored)
            result.reason += " (the old text is kept in " + copy + ")";
        return result;
    }
    close(fd);
    unlink(copy.c_str());
    steps.syncFolder(folderOf(target));
    FileReplaceResult result;
    result.ok = true;
    result.writtenPath = target;
    result.otherLinks = static_cast<unsigned long>(old.st_nlink - 1);
    return result;
}

}  // namespace

FileReplaceResult replaceFile(const std::string& path, const std::string& contents, ReplaceFault fault)
{
    const Steps steps(fault);
    if (path.empty() || path.back() == '/')
        return failure(EISDIR);
    std::string target = path;
    if (const int error = followLinks(target))
        return failure(error);
    struct stat old {};
    if (stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT)
            return failure(errno);
        return replaceByRename(target, contents, nullptr, steps);
    }
    if (S_ISDIR(old.st_mode))
        return failure(EISDIR);
    if (!S_ISREG(old.st_mode)) {
        FileReplaceResult result;
        result.reason = "Not a regular file";
        return result;
    }
    // A file the user made read-only is not replaced behind their back (even by root).
    if ((old.st_mode & S_IWUSR) == 0)
        return failure(EACCES);
    if (old.st_nlink > 1)
        return replaceInPlace(target, contents, old, steps);
    return replaceByRename(target, contents, &old, steps);
}

bool replaceFileContents(const std::string& path, const std::string& contents)
{
    return replaceFile(path, contents).ok;
}
