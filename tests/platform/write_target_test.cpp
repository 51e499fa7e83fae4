// What a save would replace, and what the atomic writer does with it: only a
// regular file or a new name, owner and group kept, temporary names that fit
// whenever the target's name fits.
#include "platform/atomic_file.h"
#include "platform/write_target.h"

#include "peers.h"

#include <QDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <string>

using namespace platform;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

bool IsFifo(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(folder))
                                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        names.push_back(name.toStdString());
    return names;
}

} // namespace

// A FIFO, a folder, a link to a FIFO, links that go round and a missing folder are
// no target: the writer refuses them and leaves them as they were.
TEST(WriteTarget, OnlyARegularFileOrANewNameIsWritten) {
    const std::string folder = TempFolder();
    ASSERT_EQ(mkfifo((folder + "fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink((folder + "fifo").c_str(), (folder + "to-fifo.vmr").c_str()), 0);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "sub")));
    ASSERT_EQ(symlink("loop-b", (folder + "loop-a").c_str()), 0);
    ASSERT_EQ(symlink("loop-a", (folder + "loop-b").c_str()), 0);
    WriteBytes(folder + "plain.vmr", "old");
    const struct {
        std::string path;
        TWriteTargetKind kind;
    } cases[] = {
        {folder + "plain.vmr", TWriteTargetKind::Regular},
        {folder + "new.vmr", TWriteTargetKind::New},
        {folder + "fifo", TWriteTargetKind::NotRegular},
        {folder + "to-fifo.vmr", TWriteTargetKind::NotRegular},
        {folder + "sub", TWriteTargetKind::NotRegular},
        {"/dev/null", TWriteTargetKind::NotRegular},
        {folder + "loop-a", TWriteTargetKind::LinkLoop},
        {folder + "missing/new.vmr", TWriteTargetKind::FolderMissing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const TWriteTarget target = InspectWriteTarget(c.path);
        EXPECT_EQ(target.kind, c.kind);
        const bool writable = c.kind == TWriteTargetKind::New || c.kind == TWriteTargetKind::Regular;
        if (c.path == "/dev/null") continue; // never written, even to show it is refused
        EXPECT_EQ(WriteFileAtomically(c.path, "new", platform::TNameOrigin::User), writable);
    }
    EXPECT_EQ(InspectWriteTarget(folder + "missing/new.vmr").folder, folder + "missing");
    EXPECT_TRUE(IsFifo(folder + "fifo")) << "the FIFO was replaced";
    EXPECT_EQ(ReadBytes(folder + "plain.vmr"), "new");
    // Nothing left beside the targets but what the test made and the new file.
    EXPECT_EQ(Names(folder).size(), 7u);
}

// The super-user passes every access test: the mode says that a file is protected.
TEST(WriteTarget, AFileWithoutWriteBitsIsProtected) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "ro.vmr", "kept");
    ASSERT_EQ(chmod((folder + "ro.vmr").c_str(), 0444), 0);
    WriteBytes(folder + "rw.vmr", "any");
    EXPECT_TRUE(InspectWriteTarget(folder + "ro.vmr").writeProtected);
    EXPECT_FALSE(InspectWriteTarget(folder + "rw.vmr").writeProtected);
    EXPECT_FALSE(InspectWriteTarget(folder + "rw.vmr").otherOwner);
}

// A save keeps the owner and group of the file it replaces (the super-user may
// give them); before, the new file was the saving user's.
TEST(WriteTarget, ASaveKeepsOwnerAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "only the super-user may give a file another owner";
    const std::string folder = TempFolder();
    const std::string file = folder + "theirs.vmr";
    WriteBytes(file, "theirs");
    ASSERT_EQ(chown(file.c_str(), 4321, 4322), 0);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    // Through a link, as root saving a user's file through it.
    ASSERT_EQ(symlink(file.c_str(), (folder + "link.vmr").c_str()), 0);
    ASSERT_TRUE(WriteFileAtomically(folder + "link.vmr", "saved by root", platform::TNameOrigin::User));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(file), "saved by root");
}

// Every name that fits the folder can be saved: the temporary name is cut to
// fit, and the leftover rule still knows the leftovers of that target (and only them).
TEST(WriteTarget, LongNamesGetTemporaryNamesThatFit) {
    const std::string folder = TempFolder();
    for (std::size_t length : {200u, 225u, 241u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".vmr";
        ASSERT_TRUE(WriteFileAtomically(folder + name, "first", platform::TNameOrigin::User)) << "a new file";
        ASSERT_TRUE(WriteFileAtomically(folder + name, "second", platform::TNameOrigin::User))
            << "a file replaced";
        EXPECT_EQ(ReadBytes(folder + name), "second");
        // With a suffix too, as the road book's side files have.
        const std::string picture = std::string(length - 4, 'p') + ".jpg";
        const TSaveTemp temp = CreateSaveTemp(folder + picture, ".jpg");
        ASSERT_GE(temp.fd, 0);
        EXPECT_LE(temp.name.size() - folder.size(), 255u);
        close(temp.fd);
        unlink(temp.name.c_str());
    }
    EXPECT_EQ(Names(folder).size(), 4u) << "no temporary file left";
    // The leftovers of a killed save of a long name, and of another long name
    // sharing its start, are known for what they are (the record names them)
    // and removed at the next save.
    std::string name(236, 'x');
    name += ".vmr";
    WriteBytes(folder + name, "doc");
    std::string other(236, 'x');
    other += ".vmx";
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t maker = fork();
    if (maker == 0) { // made, then gone without removing them
        const TSaveTemp leftover = CreateSaveTemp(folder + name);
        const TSaveTemp otherLeftover = CreateSaveTemp(folder + other);
        const std::string names = leftover.name + '\n' + otherLeftover.name + '\n';
        const bool made = leftover.fd >= 0 && otherLeftover.fd >= 0 &&
                          write(pipeFds[1], names.data(), names.size()) == static_cast<ssize_t>(names.size());
        _exit(made ? 0 : 1);
    }
    close(pipeFds[1]);
    std::string names;
    char buffer[1024];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        names.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 1;
    ASSERT_EQ(waitpid(maker, &status, 0), maker);
    ASSERT_EQ(status, 0);
    const std::string leftover = names.substr(0, names.find('\n'));
    const std::string otherLeftover = names.substr(leftover.size() + 1, names.size() - leftover.size() - 2);
    ASSERT_EQ(access(leftover.c_str(), F_OK), 0);
    ASSERT_EQ(access(otherLeftover.c_str(), F_OK), 0);
    ASSERT_TRUE(WriteFileAtomically(folder + name, "saved", platform::TNameOrigin::User));
    EXPECT_NE(access(leftover.c_str(), F_OK), 0) << "the leftover stayed";
    EXPECT_NE(access(otherLeftover.c_str(), F_OK), 0) << "another target's leftover stayed";
}

// Marks of files that could not be read follow the file through its links.
TEST(WriteTarget, UnreadMarksNameTheFileTheLinksLeadTo) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "profiles.txt", "x");
    ASSERT_EQ(symlink((folder + "profiles.txt").c_str(), (folder + "link.txt").c_str()), 0);
    MarkUnreadable(folder + "link.txt");
    EXPECT_TRUE(IsMarkedUnreadable(folder + "profiles.txt"));
    MarkRead(folder + "profiles.txt");
    EXPECT_FALSE(IsMarkedUnreadable(folder + "link.txt"));
}
