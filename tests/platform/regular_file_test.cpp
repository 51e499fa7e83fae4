// The one way to open files that a user or another file names: a FIFO, a device
// or a folder is refused at once, without waiting; links are followed.
#include "platform/regular_file.h"

#include "peers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using testing_support::TempFolder;
using testing_support::WriteBytes;

TEST(RegularFile, OnlyRegularFilesOpenAndNothingWaits) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "plain.txt", "twelve bytes");
    ASSERT_EQ(mkfifo((folder + "pipe").c_str(), 0600), 0); // no writer: a blocking open would wait for ever
    ASSERT_EQ(symlink((folder + "plain.txt").c_str(), (folder + "to plain").c_str()), 0);
    ASSERT_EQ(symlink((folder + "pipe").c_str(), (folder + "to pipe").c_str()), 0);
    ASSERT_EQ(symlink((folder + "gone").c_str(), (folder + "dangling").c_str()), 0);
    ASSERT_EQ(symlink("loop-b", (folder + "loop-a").c_str()), 0);
    ASSERT_EQ(symlink("loop-a", (folder + "loop-b").c_str()), 0);
    struct Case {
        std::string path;
        TFileStatus status;
    };
    const Case cases[] = {
        {folder + "plain.txt", TFileStatus::Ok},
        {folder + "to plain", TFileStatus::Ok},
        {folder + "pipe", TFileStatus::NotRegular},
        {folder + "to pipe", TFileStatus::NotRegular},
        {"/dev/zero", TFileStatus::NotRegular},
        {"/dev/null", TFileStatus::NotRegular},
        {folder, TFileStatus::Folder},
        {folder + "missing", TFileStatus::Missing},
        {folder + "dangling", TFileStatus::Missing},
        {folder + "loop-a", TFileStatus::LinkLoop},
    };
    for (const Case& c : cases) {
        TRegularFile file;
        EXPECT_EQ(file.Open(c.path), c.status) << c.path;
        EXPECT_EQ(file.IsOpen(), c.status == TFileStatus::Ok) << c.path;
        EXPECT_EQ(IsRegularFile(c.path), c.status == TFileStatus::Ok) << c.path;
        EXPECT_EQ(IsLinkLoop(c.path), c.status == TFileStatus::LinkLoop) << c.path;
        // What leads to no file is left to the reader, which names it.
        EXPECT_EQ(IsRegularOrMissing(c.path), c.status == TFileStatus::Ok ||
                                                  c.status == TFileStatus::Missing ||
                                                  c.status == TFileStatus::LinkLoop)
            << c.path;
        std::string bytes = "left";
        EXPECT_EQ(ReadRegularFile(c.path, 0, bytes), c.status) << c.path;
        EXPECT_EQ(bytes, c.status == TFileStatus::Ok ? "twelve bytes" : "") << c.path;
    }
}

TEST(RegularFile, AFileLargerThanTheBoundIsRefusedBeforeItIsRead) {
    const std::string path = TempFolder() + "big";
    WriteBytes(path, std::string(1000, 'x'));
    std::string bytes;
    EXPECT_EQ(ReadRegularFile(path, 999, bytes), TFileStatus::TooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadRegularFile(path, 1000, bytes), TFileStatus::Ok);
    EXPECT_EQ(bytes.size(), 1000u);
    TRegularFile file;
    EXPECT_EQ(file.Open(path, 10), TFileStatus::TooLarge);
    EXPECT_FALSE(file.IsOpen());
}

TEST(RegularFile, StopEndsAWholeRead) {
    const std::string path = TempFolder() + "sparse";
    WriteBytes(path, "");
    ASSERT_EQ(truncate(path.c_str(), 64 << 20), 0);
    TCallbackProgress progress;
    progress.Stop();
    std::string bytes;
    EXPECT_EQ(ReadRegularFile(path, 0, bytes, progress), TFileStatus::Cancelled);
    EXPECT_TRUE(bytes.empty());
}

// Reads go to the file, not to a mapping: a file cut after it was opened gives
// the bytes it still holds.
TEST(RegularFile, AFileCutWhileOpenGivesWhatItStillHolds) {
    const std::string path = TempFolder() + "cut";
    WriteBytes(path, std::string(100, 'a'));
    TRegularFile file;
    ASSERT_EQ(file.Open(path), TFileStatus::Ok);
    ASSERT_EQ(truncate(path.c_str(), 40), 0);
    char buffer[100];
    EXPECT_EQ(file.ReadAt(0, buffer, 100), 40);
    EXPECT_EQ(file.ReadAt(60, buffer, 10), 0);
    EXPECT_EQ(file.Size(), 100); // as it was when opened
}
