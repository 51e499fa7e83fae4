#include "platform/atomic_file.h"

#include "file_size_limit.h"
#include "peers.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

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
