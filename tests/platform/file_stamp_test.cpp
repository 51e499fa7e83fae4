// A file's stamp changes with every change a later open must see: new bytes of
// the same size, another size, another file put in its place; and only then.
#include "platform/file_stamp.h"

#include "peers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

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
