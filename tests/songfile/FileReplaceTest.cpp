// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "songfile/FileReplace.h"
#include "support/AudioFixtures.h"

namespace fs = std::filesystem;

namespace {

using audiofixtures::readBytes;
using audiofixtures::writeBytes;

// Names in a folder other than the given ones: a save must leave nothing behind.
std::vector<std::string> strayFiles(const std::string& folder, const std::vector<std::string>& expected)
{
    // Only names that are not expected are reported; an expected name that is missing is not.
    // Subfolders are not entered, so a folder such as "real" counts as one name and needs a call
    // of its own.
    std::vector<std::string> stray;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            stray.push_back(name);
    }
    return stray;
}

// stat() follows symbolic links, so a link's path gives the target's data. On failure the test is
// marked failed and the zeroed struct is returned.
struct stat statOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
}

// A small file system of its own (tmpfs), where this process may mount one; unmounted after.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::string& where, const char* options)
        : path_(where)
    {
        fs::create_directories(where);
        // Mounting needs privileges the process may lack. That is no error here: mounted() tells
        // the test to skip.
        mounted_ = mount("tmpfs", where.c_str(), "tmpfs", 0, options) == 0;
    }
    ~SmallFileSystem()
    {
        // MNT_DETACH takes the mount out of the tree at once, even if something in it is still
        // open.
        if (mounted_)
            umount2(path_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // MS_REMOUNT changes the existing mount and keeps its files; without it a second, empty tmpfs
    // would be laid over them.
    void makeReadOnly() { mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr); }

private:
    std::string path_;
    bool mounted_ = false;
};

}  // namespace

TEST(FileReplace, NewAndReplacedFilesHoldTheTextAndNothingIsLeftBeside)
{
    audiofixtures::TempDir dir;
    const std::string path = dir.file("song.sm");
    FileReplaceResult result = replaceFile(path, "first");
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(result.writtenPath, path);
    // A mode set by hand, which the second replacement has to carry over to the file it leaves.
    chmod(path.c_str(), 0640);
    result = replaceFile(path, "second");
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(readBytes(path), "second");
    // The mask drops the file type bits of st_mode and keeps the permission bits.
    EXPECT_EQ(statOf(path).st_mode & 07777, 0640u);
    EXPECT_EQ(result.otherLinks, 0u);
    EXPECT_TRUE(strayFiles(dir.path(), {"song.sm"}).empty());
}

TEST(FileReplace, SymbolicLinksAreFollowedAndStay)
{
    audiofixtures::TempDir dir;
    fs::create_directories(dir.file("real"));
    writeBytes(dir.file("real/target.sm"), "old");
    // An unusual mode: a new file made with common defaults would not have it, so it shows that
    // the target's mode was taken over.
    chmod(dir.file("real/target.sm").c_str(), 0604);
    struct Case {
        const char* link;
        std::string pointsTo;
    };
    // The order matters: "chain.sm" points to "relative.sm", which the first round makes. A
    // relative target is resolved from the link's own folder.
    const Case cases[] = {
        {"relative.sm", "real/target.sm"},
        {"absolute.sm", dir.file("real/target.sm")},
        {"chain.sm", "relative.sm"}, // a link to a link
    };
    for (const Case& c : cases) {
        fs::create_symlink(c.pointsTo, dir.file(c.link));
        // The text names the link, so each round proves its own write and not one left by the
        // round before.
        const FileReplaceResult result = replaceFile(dir.file(c.link), std::string("via ") + c.link);
        ASSERT_TRUE(result.ok) << c.link << ": " << result.reason;
        EXPECT_TRUE(fs::is_symlink(dir.file(c.link))) << c.link;
        EXPECT_EQ(readBytes(dir.file("real/target.sm")), std::string("via ") + c.link);
        EXPECT_EQ(statOf(dir.file("real/target.sm")).st_mode & 07777, 0604u) << c.link;
    }
    // The temporary file was made beside the target: nothing is left in either folder.
    EXPECT_TRUE(strayFiles(dir.file("real"), {"target.sm"}).empty());
    EXPECT_TRUE(strayFiles(dir.path(), {"real", "relative.sm", "absolute.sm", "chain.sm"}).empty());

    // A dangling link names the file to create; a loop of links is refused with the system's reason.
    fs::create_symlink("real/new.sm", dir.file("dangling.sm"));
    // The folder "real" exists and only the file is missing, so following the link is enough to
    // create it.
    ASSERT_TRUE(replaceFile(dir.file("dangling.sm"), "new").ok);
    EXPECT_EQ(readBytes(dir.file("real/new.sm")), "new");
    fs::create_symlink("loop-b.sm", dir.file("loop-a.sm"));
    fs::create_symlink("loop-a.sm", dir.file("loop-b.sm"));
    const FileReplaceResult loop = replaceFile(dir.file("loop-a.sm"), "x");
    EXPECT_FALSE(loop.ok);
    EXPECT_EQ(loop.reason, "Too many levels of symbolic links");
}

TEST(FileReplace, HardLinkedFilesAreRewrittenInPlaceForEveryName)
{
    audiofixtures::TempDir dir;
    // Writing in place must also cut the file to its new length, or the tail of this text would
    // follow "new".
    writeBytes(dir.file("a.sm"), "a long old text that the new one is shorter than");
    fs::create_hard_link(dir.file("a.sm"), dir.file("b.sm"));
    // A rename would give "a.sm" another inode and leave "b.sm" with the old text; an unchanged
    // inode shows that the file itself was rewritten.
    const ino_t inode = statOf(dir.file("a.sm")).st_ino;
    const FileReplaceResult result = replaceFile(dir.file("a.sm"), "new");
    ASSERT_TRUE(result.ok) << result.reason;
    // Counts the names besides the one given: two links in all, so one other.
    EXPECT_EQ(result.otherLinks, 1u);
    EXPECT_EQ(readBytes(dir.file("b.sm")), "new");
    EXPECT_EQ(statOf(dir.file("a.sm")).st_ino, inode);
    EXPECT_EQ(statOf(dir.file("a.sm")).st_nlink, 2u);
    EXPECT_TRUE(strayFiles(dir.path(), {"a.sm", "b.sm"}).empty());
}

TEST(FileReplace, OwnerAndGroupAreKeptWhereTheProcessMayGiveThem)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    audiofixtures::TempDir dir;
    const std::string path = dir.file("theirs.sm");
    writeBytes(path, "old");
    // Plain numbers, which need no matching accounts. A file made by this process would belong to
    // root, so these ids remain only if they are kept or given to the new file.
    ASSERT_EQ(chown(path.c_str(), 12345, 23456), 0);
    chmod(path.c_str(), 0664);
    ASSERT_TRUE(replaceFile(path, "new").ok);
    EXPECT_EQ(statOf(path).st_uid, 12345u);
    EXPECT_EQ(statOf(path).st_gid, 23456u);
    EXPECT_EQ(statOf(path).st_mode & 07777, 0664u);
}

TEST(FileReplace, EveryFailedStepKeepsTheOldFileAndNamesTheReason)
{
    audiofixtures::TempDir dir;
    const std::string single = dir.file("single.sm");
    const std::string linked = dir.file("linked.sm");
    // The step that is made to fail, the errno it fails with, and the system's text for that
    // errno.
    struct Case {
        ReplaceStep step;
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {ReplaceStep::Create, ENOSPC, "No space left on device"},
        {ReplaceStep::Write, ENOSPC, "No space left on device"},
        {ReplaceStep::Sync, EIO, "Input/output error"},
        {ReplaceStep::Rename, EXDEV, "Invalid cross-device link"},
    };
    // Each step runs against both ways of saving: "single.sm" has one name and is replaced by a
    // rename, "linked.sm" has two and is rewritten in place.
    for (const Case& c : cases)
        for (const std::string& path : {single, linked}) {
            // The second name must be gone before create_hard_link makes it again, as that call
            // throws if the name exists.
            fs::remove(dir.file("other-name.sm"));
            writeBytes(path, "old bytes");
            if (path == linked)
                fs::create_hard_link(linked, dir.file("other-name.sm"));
            // The third argument makes the chosen step fail with the chosen errno, so no full or
            // broken disk is needed.
            const FileReplaceResult result = replaceFile(path, "new bytes", {c.step, c.error});
            if (c.step == ReplaceStep::Rename && path == linked) {
                EXPECT_TRUE(result.ok); // written in place: there is no rename
                // Skips the checks for failure and the removal below; this is the last run, so no
                // later one meets the files it leaves.
                continue;
            }
            EXPECT_FALSE(result.ok) << path;
            EXPECT_EQ(result.reason, c.reason) << path;
            // For "linked.sm" this is the harder promise: the file is written in place, yet a
            // failed write or sync must leave the old bytes in it.
            EXPECT_EQ(readBytes(path), "old bytes") << c.reason << " " << path;
            EXPECT_TRUE(strayFiles(dir.path(), {"single.sm", "linked.sm", "other-name.sm"}).empty()) << c.reason;
            fs::remove(path);
        }
}

TEST(FileReplace, FullAndReadOnlyFileSystemsKeepTheOldFile)
{
    audiofixtures::TempDir dir;
    // Declared after dir and so destroyed before it: the mount is gone by the time dir's
    // destructor runs.
    SmallFileSystem small(dir.file("small"), "size=64k");
    if (!small.mounted())
        GTEST_SKIP() << "this process may not mount a file system";
    const std::string path = dir.file("small/song.sm");
    writeBytes(path, "old bytes");
    // The second name sends this file down the in-place path, while "plain.sm" below takes the
    // rename. A hard link cannot leave its file system, so both names are in the small one.
    fs::create_hard_link(path, dir.file("small/other.sm"));
    writeBytes(dir.file("small/plain.sm"), "old plain");
    // 256 KiB cannot fit into 64 KiB, whatever the files already there take up.
    const std::string huge(256 * 1024, 'x');
    for (const std::string& target : {path, dir.file("small/plain.sm")}) {
        const std::string before = readBytes(target);
        const FileReplaceResult full = replaceFile(target, huge);
        EXPECT_FALSE(full.ok) << target;
        EXPECT_EQ(full.reason, "No space left on device");
        EXPECT_EQ(readBytes(target), before);
    }
    EXPECT_TRUE(strayFiles(dir.file("small"), {"song.sm", "other.sm", "plain.sm"}).empty());

    // A read-only mount refuses writes even from root, whom a file's mode bits would not stop. It
    // comes after the full-disk cases, which need a mount that can be written.
    small.makeReadOnly();
    const FileReplaceResult readOnly = replaceFile(dir.file("small/plain.sm"), "new");
    EXPECT_FALSE(readOnly.ok);
    EXPECT_EQ(readOnly.reason, "Read-only file system");
    EXPECT_EQ(readBytes(dir.file("small/plain.sm")), "old plain");
}
