#include "platform/atomic_file.h"

#include "file_size_limit.h"
#include "peers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

using namespace platform;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {
int FilesIn(const std::string& folder) {
    return static_cast<int>(QDir(QString::fromStdString(folder)).entryList(QDir::Files).size());
}
} // namespace

TEST(AtomicFile, ReplacesTheTargetWhole) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "a.txt", "old");
    chmod((folder + "a.txt").c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomically(folder + "a.txt", "new content"));
    EXPECT_EQ(ReadBytes(folder + "a.txt"), "new content");
    struct stat st {};
    ASSERT_EQ(stat((folder + "a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the mode of the file replaced is kept
    EXPECT_EQ(FilesIn(folder), 1);       // no temporary file left behind
}

TEST(AtomicFile, AFullDiskKeepsThePreviousFile) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "a.txt", "previous");
    {
        testing_support::ScopedFileSizeLimit full(4);
        EXPECT_FALSE(WriteFileAtomically(folder + "a.txt", "far more than four bytes"));
    }
    EXPECT_EQ(ReadBytes(folder + "a.txt"), "previous");
    EXPECT_EQ(FilesIn(folder), 1);
}

TEST(AtomicFile, ASaveRemovesTheLeftoversOfItsOwnInterruptedSaves) {
    const std::string folder = TempFolder();
    // What a save killed midway leaves: the temporary file of each pattern.
    for (const char* leftover :
         {"doc.vmr.saving-qA5s6s", "doc.vmr.saving-000000", "map.jpg.saving-Zx9Qa1.jpg"})
        WriteBytes(folder + leftover, "half");
    // Files of other names, or not files, are never touched: a user's own
    // "doc.vmr.backup" looks like a temporary name but for the marker.
    const char* kept[] = {"doc.vmr.backup",         "doc.vmr.qA5s6s",          "doc.vmr.saving-qA5s6",
                          "doc.vmr.saving-qA5s6s7", "doc.vmr.saving-qA-s6s",   "doc.vmr.saving-qA5s6s.bak",
                          "doc.vmrXsaving-qA5s6s",  "other.vmr.saving-qA5s6s", "xdoc.vmr.saving-qA5s6s",
                          "map.jpg.saving-Zx9Qa1"};
    for (const char* name : kept)
        WriteBytes(folder + name, "mine");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder + "doc.vmr.saving-Folder")));
    ASSERT_EQ(symlink((folder + "doc.vmr.backup").c_str(), (folder + "doc.vmr.saving-Linked").c_str()), 0);

    ASSERT_TRUE(WriteFileAtomically(folder + "doc.vmr", "saved"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "doc.vmr.saving-qA5s6s")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "doc.vmr.saving-000000")));
    for (const char* name : kept)
        EXPECT_EQ(ReadBytes(folder + name), "mine") << name;
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + "doc.vmr.saving-Folder")).isDir());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + "doc.vmr.saving-Linked")).isSymLink());
    EXPECT_TRUE(QFile::exists(
        QString::fromStdString(folder + "map.jpg.saving-Zx9Qa1.jpg"))); // not a pattern of doc.vmr

    RemoveSaveLeftovers(folder + "map.jpg", ".jpg");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "map.jpg.saving-Zx9Qa1.jpg")));
    EXPECT_EQ(ReadBytes(folder + "map.jpg.saving-Zx9Qa1"), "mine");
}

TEST(AtomicFile, MissingFolderAndCancelAreFailuresWithoutTraces) {
    const std::string folder = TempFolder();
    EXPECT_FALSE(WriteFileAtomically(folder + "no/such/a.txt", "x"));
    {
        AtomicFile f(folder + "b.txt");
        ASSERT_TRUE(f.Open());
        ASSERT_TRUE(f.Write("part"));
    } // destroyed without Commit
    EXPECT_EQ(FilesIn(folder), 0);
}

// A writer that starts again in another encoding has what it wrote converted
// into a fresh file, which is the one committed; no temporary file is left.
TEST(AtomicFile, RewriteConvertsWhatWasWritten) {
    const std::string folder = TempFolder();
    AtomicFile f(folder + "c.txt");
    ASSERT_TRUE(f.Open());
    const std::string big(3000000, 'z'); // more than one piece
    ASSERT_TRUE(f.Write("first "));
    ASSERT_TRUE(f.Write(big));
    std::size_t pieces = 0;
    ASSERT_TRUE(f.Rewrite("head ", [&](std::string_view piece) {
        ++pieces;
        std::string upper(piece);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return upper;
    }));
    EXPECT_GT(pieces, 1u);
    ASSERT_TRUE(f.Write(" second"));
    ASSERT_TRUE(f.Commit());
    EXPECT_EQ(ReadBytes(folder + "c.txt"), "head FIRST " + std::string(big.size(), 'Z') + " second");
    EXPECT_EQ(FilesIn(folder), 1);
}
