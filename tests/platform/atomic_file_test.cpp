#include "platform/atomic_file.h"

#include "file_size_limit.h"
#include "peers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <string_view>
#include <vector>

using namespace platform;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {
// Links are not files.
int FilesIn(const std::string& folder) {
    return static_cast<int>(
        QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::NoSymLinks).size());
}
} // namespace

TEST(AtomicFile, ReplacesTheTargetWhole) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "a.txt", "old");
    chmod((folder + "a.txt").c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomically(folder + "a.txt", "new content", platform::TNameOrigin::User));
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
        EXPECT_FALSE(
            WriteFileAtomically(folder + "a.txt", "far more than four bytes", platform::TNameOrigin::User));
    }
    EXPECT_EQ(ReadBytes(folder + "a.txt"), "previous");
    EXPECT_EQ(FilesIn(folder), 1);
}

namespace {

constexpr int kAnHour = 3600;

// A file named as an earlier version named its save's temporary files, written long ago.
std::string EarlierLeftover(const std::string& folder, const std::string& name,
                            const std::string& suffix = "") {
    const std::string path = folder + name + ".tervolen-save-0123456789abcdef" + suffix;
    WriteBytes(path, "half");
    const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - kAnHour - 60, 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    return path;
}

} // namespace

// Earlier versions named their temporary files ".tervolen-save-" and kept no
// record of them: such a name is all there is, and a user's file may bear it
// (the leftover opened and saved to get its content back). They stay.
TEST(AtomicFile, FilesNamedAsEarlierVersionsTemporaryFilesStay) {
    const std::string folder = TempFolder();
    const std::string leftover = EarlierLeftover(folder, "doc.vmr");
    const std::string picture = EarlierLeftover(folder, "map.jpg", ".jpg");
    ASSERT_TRUE(WriteFileAtomically(folder + "doc.vmr", "saved", platform::TNameOrigin::User));
    ASSERT_TRUE(WriteFileAtomically(folder + "map.jpg", "saved", platform::TNameOrigin::User));
    EXPECT_EQ(ReadBytes(leftover), "half");
    EXPECT_EQ(ReadBytes(picture), "half");
    EXPECT_EQ(FilesIn(folder), 4);
}

// Only what cannot be another save in progress, nor a file the user named, goes:
// names of the user's own (also those an older version gave its temporary
// files), a temporary file another save still holds, one just made.
TEST(AtomicFile, TheLeftoverRemovalLeavesEveryFileItDidNotMake) {
    const std::string folder = TempFolder();
    const std::string marked = "doc.vmr" + std::string(kSaveTempMarker);
    const std::vector<std::string> kept = {marked + "0123456789abcdef",
                                           marked + "0123456789abcdef.vmr",
                                           "doc.vmr.tervolen-save-0123456789abcdef",
                                           "doc.vmr.saving-backup",
                                           "doc.vmr.saving-qA5s6s",
                                           "doc.vmr.backup",
                                           marked + "0123456789abcde",
                                           marked + "0123456789abcdef0",
                                           marked + "0123456789ABCDEF",
                                           marked + "0123456789abcdeg",
                                           marked + "0123456789abcdef.bak",
                                           "x" + marked + "0123456789abcdef",
                                           "other.vmr" + std::string(kSaveTempMarker) + "0123456789abcdef"};
    for (const std::string& name : kept) {
        WriteBytes(folder + name, "mine");
        const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - kAnHour - 60, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (folder + name).c_str(), times, 0), 0);
    }
    // A leftover's name on a folder and on a link: not files, never touched.
    const std::string folderNamed = marked + "00000000000000aa";
    const std::string linkNamed = marked + "00000000000000bb";
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder + folderNamed)));
    ASSERT_EQ(symlink((folder + "doc.vmr.backup").c_str(), (folder + linkNamed).c_str()), 0);
    // A temporary file made a moment ago, that its save has not yet locked.
    const std::string young = marked + "00000000000000cc";
    WriteBytes(folder + young, "starting");

    ASSERT_TRUE(WriteFileAtomically(folder + "doc.vmr", "saved", platform::TNameOrigin::User));
    for (const std::string& name : kept)
        EXPECT_EQ(ReadBytes(folder + name), "mine") << name;
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + folderNamed)).isDir());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + linkNamed)).isSymLink());
    EXPECT_EQ(ReadBytes(folder + young), "starting");
}

// Another copy saving the same file meanwhile keeps its temporary file, and its
// save succeeds after this one.
TEST(AtomicFile, ASaveInProgressIsLeftToFinish) {
    const std::string folder = TempFolder();
    AtomicFile slow(folder + "doc.vmr", platform::TNameOrigin::User);
    ASSERT_TRUE(slow.Open());
    ASSERT_TRUE(slow.Write("the slow one"));
    // However old its file looks, the save holds it.
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* entry = readdir(dir)) {
        if (std::string_view(entry->d_name).find(kSaveTempMarker) == std::string::npos) continue;
        const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - kAnHour - 60, 0}};
        EXPECT_EQ(utimensat(AT_FDCWD, (folder + entry->d_name).c_str(), times, 0), 0);
    }
    closedir(dir);
    ASSERT_TRUE(WriteFileAtomically(folder + "doc.vmr", "the quick one", platform::TNameOrigin::User));
    EXPECT_EQ(ReadBytes(folder + "doc.vmr"), "the quick one");
    ASSERT_TRUE(slow.Commit());
    EXPECT_EQ(ReadBytes(folder + "doc.vmr"), "the slow one");
    EXPECT_EQ(FilesIn(folder), 1);
}

// Saving through a symbolic link writes the file it leads to, beside that file,
// and the link stays a link; relative links, chains of links and a link to a
// file not yet made alike.
TEST(AtomicFile, ASaveThroughASymbolicLinkWritesTheLinkedFile) {
    const std::string folder = TempFolder();
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder + "real")));
    WriteBytes(folder + "real/doc.vmr", "old");
    chmod((folder + "real/doc.vmr").c_str(), 0640);
    ASSERT_EQ(symlink("real/doc.vmr", (folder + "relative.vmr").c_str()), 0);
    ASSERT_EQ(symlink((folder + "relative.vmr").c_str(), (folder + "chain.vmr").c_str()), 0);
    ASSERT_EQ(symlink("real/new.vmr", (folder + "dangling.vmr").c_str()), 0);
    struct Case {
        std::string link;
        std::string linked;
    };
    const Case cases[] = {{folder + "relative.vmr", folder + "real/doc.vmr"},
                          {folder + "chain.vmr", folder + "real/doc.vmr"},
                          {folder + "dangling.vmr", folder + "real/new.vmr"}};
    for (const Case& c : cases) {
        const std::string content = "saved through " + c.link;
        ASSERT_TRUE(WriteFileAtomically(c.link, content, platform::TNameOrigin::User)) << c.link;
        EXPECT_TRUE(QFileInfo(QString::fromStdString(c.link)).isSymLink()) << c.link;
        EXPECT_EQ(ReadBytes(c.linked), content) << c.link;
        EXPECT_EQ(SaveTargetOf(c.link), c.linked);
    }
    struct stat st {};
    ASSERT_EQ(stat((folder + "real/doc.vmr").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(FilesIn(folder), 0);          // links only here: nothing left beside them
    EXPECT_EQ(FilesIn(folder + "real"), 2); // doc.vmr and new.vmr, no temporary file
}

// Links that go round lead to no file: the save fails and the links stay.
TEST(AtomicFile, LinksInALoopAreNoFileToWrite) {
    const std::string folder = TempFolder();
    ASSERT_EQ(symlink("b.vmr", (folder + "a.vmr").c_str()), 0);
    ASSERT_EQ(symlink("a.vmr", (folder + "b.vmr").c_str()), 0);
    EXPECT_FALSE(WriteFileAtomically(folder + "a.vmr", "x", platform::TNameOrigin::User));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + "a.vmr")).isSymLink());
    EXPECT_TRUE(SaveTargetOf(folder + "a.vmr").empty());
}

// A file with a second hard link is replaced by a file of its own: the other
// name keeps the old content (a save is atomic, never written in place).
TEST(AtomicFile, AHardLinkedFileIsReplacedByAFileOfItsOwn) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "doc.vmr", "old");
    ASSERT_EQ(link((folder + "doc.vmr").c_str(), (folder + "copy.vmr").c_str()), 0);
    ASSERT_TRUE(WriteFileAtomically(folder + "doc.vmr", "new", platform::TNameOrigin::User));
    EXPECT_EQ(ReadBytes(folder + "doc.vmr"), "new");
    EXPECT_EQ(ReadBytes(folder + "copy.vmr"), "old");
}

TEST(AtomicFile, MissingFolderAndCancelAreFailuresWithoutTraces) {
    const std::string folder = TempFolder();
    EXPECT_FALSE(WriteFileAtomically(folder + "no/such/a.txt", "x", platform::TNameOrigin::User));
    {
        AtomicFile f(folder + "b.txt", platform::TNameOrigin::User);
        ASSERT_TRUE(f.Open());
        ASSERT_TRUE(f.Write("part"));
    } // destroyed without Commit
    EXPECT_EQ(FilesIn(folder), 0);
}

// A writer that starts again in another encoding has what it wrote converted
// into a fresh file, which is the one committed; no temporary file is left.
TEST(AtomicFile, RewriteConvertsWhatWasWritten) {
    const std::string folder = TempFolder();
    AtomicFile f(folder + "c.txt", platform::TNameOrigin::User);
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
