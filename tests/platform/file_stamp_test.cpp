// A file's stamp changes with every change a later open must see: new bytes of
// the same size (even with the modification time put back), another size,
// another file put in its place; and only then.
#include "platform/file_stamp.h"

#include "peers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/file.h>

#include <cstdio>
#include <functional>

using testing_support::TempFolder;
using testing_support::WriteBytes;

TEST(FileStamp, EveryChangeOnDiskGivesAnotherStamp) {
    const std::string folder = TempFolder();
    const std::string path = folder + "map.png";
    EXPECT_EQ(platform::FileStamp(path), platform::TFileStamp{}) << "no file, the empty stamp";
    WriteBytes(path, "first picture");
    const platform::TFileStamp first = platform::FileStamp(path);
    EXPECT_NE(first, platform::TFileStamp{});
    EXPECT_EQ(platform::FileStamp(path), first) << "unchanged, the same stamp";

    // The same size rewritten a moment later.
    usleep(20000);
    WriteBytes(path, "other picture");
    const platform::TFileStamp rewritten = platform::FileStamp(path);
    EXPECT_NE(rewritten, first);

    // Another file renamed into its place, with the same bytes and time.
    const std::string other = folder + "other.png";
    WriteBytes(other, "other picture");
    struct timespec times[2] = {{0, UTIME_OMIT}, {}};
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    times[1] = st.st_mtim;
    ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    EXPECT_NE(platform::FileStamp(path), rewritten);
}

namespace {

// The file's modification time put back to what it was (as touch -r does).
void PutBackModified(const std::string& path, const struct timespec& modified) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, modified};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct StampCase {
    const char* what;
    std::function<void(const std::string& path, const struct timespec& modified)> act;
    bool changes;
};

} // namespace

TEST(FileStamp, WhatChangesTheStampAndWhatDoesNot) {
    const std::string folder = TempFolder();
    const StampCase cases[] = {
        {"nothing done", [](const std::string&, const struct timespec&) {}, false},
        {"read whole",
         [](const std::string& path, const struct timespec&) { (void)testing_support::ReadBytes(path); },
         false},
        {"locked and unlocked",
         [](const std::string& path, const struct timespec&) {
             const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
             ASSERT_GE(fd, 0);
             EXPECT_EQ(flock(fd, LOCK_EX), 0);
             close(fd);
         },
         false},
        {"same size rewritten, modification time put back",
         [](const std::string& path, const struct timespec& modified) {
             WriteBytes(path, "WRITTEN by tool");
             PutBackModified(path, modified);
         },
         true},
        {"one byte changed in place, modification time put back",
         [](const std::string& path, const struct timespec& modified) {
             const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
             ASSERT_GE(fd, 0);
             EXPECT_EQ(pwrite(fd, "x", 1, 3), 1);
             close(fd);
             PutBackModified(path, modified);
         },
         true},
        {"mode changed", [](const std::string& path, const struct timespec&) { chmod(path.c_str(), 0400); },
         true},
        {"another size",
         [](const std::string& path, const struct timespec&) {
             WriteBytes(path, "a longer text than before");
         },
         true},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "map.txt";
        chmod(path.c_str(), 0600);
        WriteBytes(path, "written by tool");
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        const platform::TFileStamp before = platform::FileStamp(path);
        // The change time moves by the clock's tick: a later act must fall after it.
        usleep(20000);
        c.act(path, st.st_mtim);
        const platform::TFileStamp after = platform::FileStamp(path);
        EXPECT_EQ(after != before, c.changes);
        // Where the time was put back, only the change time can tell.
        if (std::string(c.what).find("put back") != std::string::npos) {
            EXPECT_EQ(after.modifiedNs, before.modifiedNs);
            EXPECT_EQ(after.size, before.size);
            EXPECT_EQ(after.inode, before.inode);
        }
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(platform::FileStampOf(fd), after) << "the open file gives the same stamp as its name";
        close(fd);
    }
}
