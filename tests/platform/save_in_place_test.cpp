// A folder that takes no new file from this user, holding a file this user may
// write: the save writes the file in place and puts its older content back when
// the write does not complete. Such a folder refuses nothing to the super-user,
// so the writes run as another user (other_user.h).
#include "platform/atomic_file.h"
#include "platform/write_target.h"

#include "other_user.h"
#include "peers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

using namespace platform;
using testing_support::OtherGroupId;
using testing_support::OtherUserFolder;
using testing_support::OtherUserId;
using testing_support::ReadBytes;
using testing_support::RunAsOtherUser;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

// A folder that the other user may search but not write, with a file of theirs
// (mode 0640) holding "older" and one they may only read.
struct TRefusingFolder {
    std::string folder = OtherUserFolder() + "locked/";
    std::string theirs = folder + "Tervolen.ini";
    std::string readOnly = folder + "readonly.ini";

    TRefusingFolder() {
        EXPECT_EQ(mkdir(folder.c_str(), 0755), 0);
        WriteBytes(theirs, "older");
        EXPECT_EQ(chown(theirs.c_str(), OtherUserId(), OtherGroupId()), 0);
        EXPECT_EQ(chmod(theirs.c_str(), 0640), 0);
        WriteBytes(readOnly, "kept");
        EXPECT_EQ(chmod(readOnly.c_str(), 0444), 0);
        if (geteuid() != 0) EXPECT_EQ(chmod(folder.c_str(), 0555), 0);
        // The folder of the temporary file: created by another user than the one who writes.
        EXPECT_EQ(access(folder.c_str(), F_OK), 0);
    }
    ~TRefusingFolder() { chmod(folder.c_str(), 0755); }
};

ino_t Inode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string Said(bool ok, int error) {
    return ok ? "ok" : std::string("failed: ") + std::strerror(error);
}

} // namespace

TEST(SaveInPlace, AWritableFileInARefusingFolderIsWrittenInPlace) {
    const TRefusingFolder locked;
    const ino_t before = Inode(locked.theirs);
    const std::string said = RunAsOtherUser([&] {
        int error = 0;
        return Said(WriteFileAtomically(locked.theirs, "newer and longer", TNameOrigin::User, &error), error);
    });
    EXPECT_EQ(said, "ok");
    EXPECT_EQ(ReadBytes(locked.theirs), "newer and longer");
    EXPECT_EQ(Inode(locked.theirs), before) << "written in place: the folder takes no new file";
    struct stat st {};
    ASSERT_EQ(stat(locked.theirs.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_uid, OtherUserId());
}

// Shorter content leaves nothing of the older one behind it.
TEST(SaveInPlace, AShorterSaveCutsTheFile) {
    const TRefusingFolder locked;
    WriteBytes(locked.theirs, "a much longer older content");
    const std::string said = RunAsOtherUser([&] {
        int error = 0;
        return Said(WriteFileAtomically(locked.theirs, "short", TNameOrigin::User, &error), error);
    });
    EXPECT_EQ(said, "ok");
    EXPECT_EQ(ReadBytes(locked.theirs), "short");
}

// A save that is cancelled half-way (a Stop, a writer that fails) puts the older content back.
TEST(SaveInPlace, ACancelledSavePutsTheOlderContentBack) {
    const TRefusingFolder locked;
    const std::string said = RunAsOtherUser([&] {
        AtomicFile file(locked.theirs, TNameOrigin::User);
        if (!file.Open()) return std::string("not opened");
        file.Write("half of a longer new con");
        file.Cancel();
        return std::string("cancelled");
    });
    EXPECT_EQ(said, "cancelled");
    EXPECT_EQ(ReadBytes(locked.theirs), "older");
}

// The text file's switch to UTF-8 writes the file again from its start.
TEST(SaveInPlace, ARewriteInPlaceStartsAgain) {
    const TRefusingFolder locked;
    const std::string said = RunAsOtherUser([&] {
        AtomicFile file(locked.theirs, TNameOrigin::User);
        bool ok = file.Open() && file.Write("abc") &&
                  file.Rewrite("<", [](std::string_view piece) { return std::string(piece) + "!"; }) &&
                  file.Write("d") && file.Commit();
        return Said(ok, file.Error());
    });
    EXPECT_EQ(said, "ok");
    EXPECT_EQ(ReadBytes(locked.theirs), "<abc!d");
}

// Neither a temporary file nor the target: the system's reason is kept for the message.
TEST(SaveInPlace, NeitherWayFailsWithTheSystemsReason) {
    const TRefusingFolder locked;
    const std::string said = RunAsOtherUser([&] {
        int readOnly = 0;
        int fresh = 0;
        const bool wroteReadOnly = WriteFileAtomically(locked.readOnly, "x", TNameOrigin::User, &readOnly);
        const bool wroteNew = WriteFileAtomically(locked.folder + "new.ini", "x", TNameOrigin::User, &fresh);
        return Said(wroteReadOnly, readOnly) + "|" + Said(wroteNew, fresh);
    });
    const std::string denied = std::string("failed: ") + std::strerror(EACCES);
    EXPECT_EQ(said, denied + "|" + denied);
    EXPECT_EQ(ReadBytes(locked.readOnly), "kept");
    EXPECT_NE(access((locked.folder + "new.ini").c_str(), F_OK), 0);
}

// What cannot be looked at is said for what it is, not taken for a file of another kind.
TEST(SaveInPlace, TargetsThatCannotBeLookedAtSayWhy) {
    const std::string folder = TempFolder();
    const std::string tooLong = folder + std::string(256, 'n') + ".vmr";
    TWriteTarget inspected = InspectWriteTarget(tooLong);
    EXPECT_EQ(inspected.kind, TWriteTargetKind::Unreachable);
    EXPECT_EQ(inspected.error, ENAMETOOLONG);

    const std::string closed = OtherUserFolder() + "closed/";
    ASSERT_EQ(mkdir(closed.c_str(), geteuid() == 0 ? 0700 : 0), 0);
    const std::string said = RunAsOtherUser([&] {
        const TWriteTarget target = InspectWriteTarget(closed + "new.vmr");
        return std::to_string(static_cast<int>(target.kind)) + " " + std::to_string(target.error);
    });
    chmod(closed.c_str(), 0700);
    EXPECT_EQ(said,
              std::to_string(static_cast<int>(TWriteTargetKind::Unreachable)) + " " + std::to_string(EACCES));
}
