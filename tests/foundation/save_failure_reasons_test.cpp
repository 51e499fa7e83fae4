// What a save says when it cannot be made: the real reason, never "not a
// regular file" for a name that is too long or behind a folder that may not be
// searched, nor "read-only" for a folder that refuses new files.
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"
#include "foundation/unfinished_save.h"
#include "foundation/write_permit.h"
#include "platform/atomic_file.h"
#include "platform/older_copy.h"

#include "file_size_limit.h"
#include "other_user.h"
#include "peers.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace {

std::string Because(const std::string& path, int error) {
    return qorUtil::FormatC(LoadStr(strid::SaveFailedBecause).c_str(), path.c_str(), std::strerror(error));
}

// Opens path for writing as the other user; the outcome's message, or "opened".
std::string OpenAsOtherUser(const std::string& path) {
    return testing_support::RunAsOtherUser([&] {
        TtxtFile file;
        const platform::TOutcome opened = file.OpenToWrite(path, platform::TNameOrigin::User);
        if (opened) file.Discard();
        return opened ? std::string("opened") : opened.Message();
    });
}

std::string ReasonText(int id, const std::string& path) {
    return qorUtil::FormatC(LoadStr(id).c_str(), path.c_str());
}

std::string Lines(const std::string& tag, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += tag + " " + std::to_string(i) + "\n";
    return text;
}

// Saves text at path as the document's writer does, as the other user; "saved"
// or the outcome's message, then what the user was asked (each after a "|").
std::string SaveAsOtherUser(const std::string& path, const std::string& text) {
    return testing_support::RunAsOtherUser([&] {
        testing_support::ScopedRecordingUi ui;
        ui->answers = {platform::Answer::Yes, platform::Answer::Yes};
        TtxtFile file;
        platform::TOutcome outcome = file.OpenToWrite(path, platform::TNameOrigin::User);
        if (outcome) {
            file.Write(text);
            outcome = file.Save();
        }
        std::string said = outcome ? std::string("saved") : outcome.Message();
        for (const testing_support::ShownMessage& message : ui->messages)
            said += "|" + message.text;
        return said;
    });
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st;
}

// A private mount of a small tmpfs at folder, for a child process that is still the super-user.
bool MountSmallDisk(const std::string& folder, const char* size) {
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", folder.c_str(), "tmpfs", 0, (std::string("mode=0755,size=") + size).c_str()) == 0;
}

} // namespace

TEST(SaveFailureReasons, ANameTooLongSaysSo) {
    const std::string path = testing_support::TempFolder() + std::string(256, 'n') + ".vmr";
    const platform::TOutcome permitted = MayWrite(path, platform::TNameOrigin::User);
    EXPECT_FALSE(permitted.Ok());
    EXPECT_EQ(permitted.Message(), Because(path, ENAMETOOLONG));
}

TEST(SaveFailureReasons, AFolderThatMayNotBeSearchedSaysSo) {
    const std::string closed = testing_support::OtherUserFolder() + "closed/";
    ASSERT_EQ(mkdir(closed.c_str(), geteuid() == 0 ? 0700 : 0), 0);
    const std::string path = closed + "new.vmr";
    const std::string said = OpenAsOtherUser(path);
    chmod(closed.c_str(), 0700);
    EXPECT_EQ(said, Because(path, EACCES));
}

// A new name in a folder that takes no new file: the folder is named as the cause.
TEST(SaveFailureReasons, AFolderThatRefusesNewFilesIsNamed) {
    const std::string folder = testing_support::OtherUserFolder() + "locked";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    if (geteuid() != 0) ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    const std::string path = folder + "/new.vmr";
    const std::string said = OpenAsOtherUser(path);
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(said,
              qorUtil::FormatC(LoadStr(strid::SaveFolderRefuses).c_str(), path.c_str(), folder.c_str()));
}

// A full disk or a file too large is said for what it is, never as a read-only
// file, whichever way the file is written; in place, the older content is back.
TEST(SaveFailureReasons, TheSystemsReasonIsSaid) {
    if (geteuid() != 0) GTEST_SKIP() << "a private mount needs the super-user";
    const std::string older = Lines("old", 500);
    const std::string newer = Lines("a longer new line", 20000); // past the small disk
    struct Case {
        const char* name;
        bool folderRefuses; // written in place
        const char* disk;   // a tmpfs of that size, or none
        rlim_t sizeLimit;   // 0: none
        int error;
    } cases[] = {
        {"full disk, temporary file", false, "64k", 0, ENOSPC},
        {"full disk, in place", true, "64k", 0, ENOSPC},
        {"file too large, temporary file", false, nullptr, 20000, EFBIG},
        {"file too large, in place", true, nullptr, 20000, EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = testing_support::OtherUserFolder() + "disk/";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        const std::string path = folder + "doc.vmr";
        testing_support::TPausedChild save(
            [&](const std::function<void()>&) {
                testing_support::ScopedRecordingUi ui;
                TtxtFile file;
                platform::TOutcome outcome = file.OpenToWrite(path, platform::TNameOrigin::User);
                if (!outcome) return "open: " + outcome.Message();
                std::unique_ptr<testing_support::ScopedFileSizeLimit> limit;
                if (c.sizeLimit) limit = std::make_unique<testing_support::ScopedFileSizeLimit>(c.sizeLimit);
                file.Write(newer);
                outcome = file.Save();
                return (outcome ? std::string("saved") : outcome.Message()) + "|" +
                       testing_support::ReadBytes(path);
            },
            [&] {
                if (c.disk && !MountSmallDisk(folder, c.disk)) return false;
                testing_support::WriteBytes(path, older);
                const unsigned user = testing_support::OtherUserId();
                const unsigned group = testing_support::OtherGroupId();
                return chown(path.c_str(), user, group) == 0 &&
                       (c.folderRefuses || chown(folder.c_str(), user, group) == 0);
            });
        const std::string said = save.Finish();
        ASSERT_FALSE(said.empty()) << "the child could not mount or save";
        EXPECT_EQ(said.substr(0, said.find('|')), Because(path, c.error));
        EXPECT_EQ(said.substr(said.find('|') + 1), older) << "the file is as it was";
    }
}

// A shared sticky folder (mode 1777) refuses the replacement of another user's
// file; a file that this user may write is then written in place.
TEST(SaveFailureReasons, AnotherUsersWritableFileInAStickyFolderIsSavedInPlace) {
    const std::string folder = testing_support::OtherUserFolder() + "shared/";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
    const std::string path = folder + "doc.vmr";
    testing_support::WriteBytes(path, "older");
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    const struct stat before = StatOf(path);
    EXPECT_EQ(SaveAsOtherUser(path, "newer\n"), "saved");
    EXPECT_EQ(testing_support::ReadBytes(path), "newer\r\n");
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode & 07777, 0666u);
}

// The owner question says what the way of writing will do: a file written in
// place keeps its owner, unasked; one replaced by a new file is asked about.
TEST(SaveFailureReasons, TheOwnerIsAskedAboutOnlyWhereItChanges) {
    const struct {
        const char* name;
        bool folderRefuses;
        bool asked;
    } cases[] = {{"in place", true, false}, {"new file", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = testing_support::OtherUserFolder() + "docs/";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        if (!c.folderRefuses) {
            ASSERT_EQ(chown(folder.c_str(), testing_support::OtherUserId(), testing_support::OtherGroupId()),
                      0);
        }
        const std::string path = folder + "doc.vmr";
        testing_support::WriteBytes(path, "older");
        // The super-user's, in the other user's group, which may write it.
        ASSERT_EQ(chown(path.c_str(), 0, testing_support::OtherGroupId()), 0);
        ASSERT_EQ(chmod(path.c_str(), 0664), 0);
        const std::string said = SaveAsOtherUser(path, "newer\n");
        const std::string question = ReasonText(strid::AskReplaceOtherOwner, path);
        EXPECT_EQ(said, c.asked ? "saved|" + question : "saved");
        EXPECT_EQ(StatOf(path).st_uid, c.asked ? testing_support::OtherUserId() : 0u);
    }
}

// A file of mode 000 replaced is readable and writable by its owner afterwards.
TEST(SaveFailureReasons, ASavedFileIsReadableByItsOwner) {
    const std::string folder = testing_support::TempFolder();
    const std::string path = folder + "doc.vmr";
    testing_support::WriteBytes(path, "older");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    testing_support::ScopedRecordingUi ui;
    ui->answers = {platform::Answer::Yes};
    ASSERT_TRUE(MayWrite(path, platform::TNameOrigin::User));
    ASSERT_TRUE(platform::WriteFileAtomically(path, "newer", platform::TNameOrigin::User));
    EXPECT_EQ(StatOf(path).st_mode & 0777, 0600u);
}

// A write that fails and whose put-back fails too says that the file may hold
// neither version, and where the older content is.
TEST(SaveFailureReasons, AFailedPutBackIsSaidWithTheCopy) {
    const std::string older = Lines("old", 8000);
    const std::string path = testing_support::OtherUsersFileInRefusingFolder("doc.vmr", older);
    ASSERT_FALSE(path.empty());
    const std::string said = testing_support::RunAsOtherUser([&] {
        platform::AtomicFile file(path, platform::TNameOrigin::User);
        if (!file.Open()) return std::string("not opened");
        testing_support::ScopedFileSizeLimit limit(40000);
        file.Write(Lines("new", 12000));
        testing_support::ScopedFileSizeLimit tighter(10000);
        if (file.Commit()) return std::string("saved");
        return SaveFailure(path, file.Failure()).Message();
    });
    const std::vector<platform::TUnfinishedSave> unfinished = platform::UnfinishedSavesOf(path);
    ASSERT_EQ(unfinished.size(), 1u);
    EXPECT_EQ(said, qorUtil::FormatC(LoadStr(strid::SavePutBackFailed).c_str(), path.c_str(),
                                     std::strerror(EFBIG), unfinished[0].copy.c_str()));
    EXPECT_TRUE(testing_support::ReadBytes(unfinished[0].copy) == older);
    // The next open says it again: the file may still hold neither version.
    EXPECT_EQ(TakeUnfinishedSaveMessages(path),
              std::vector<std::string>{qorUtil::FormatC(LoadStr(strid::SaveUnfinished).c_str(), path.c_str(),
                                                        unfinished[0].copy.c_str())});
    EXPECT_TRUE(TakeUnfinishedSaveMessages(path).empty()) << "once";
}

// Killed half-way (kill -9), a save in place is said at the next open of the
// file, naming the copy of the older content.
TEST(SaveFailureReasons, ASaveKilledHalfWayIsSaidAtTheNextOpen) {
    const std::string older = Lines("old point", 20000);
    const std::string path = testing_support::OtherUsersFileInRefusingFolder("doc.vmr", older);
    ASSERT_FALSE(path.empty());
    testing_support::TPausedChild save([&](const std::function<void()>& pause) {
        TtxtFile file;
        if (!file.OpenToWrite(path, platform::TNameOrigin::User)) return std::string("not opened");
        file.Write(Lines("new point", 30000)); // more than the writer holds before it writes
        pause();
        return std::string("not killed");
    });
    ASSERT_TRUE(save.WaitForPause());
    save.Kill();
    EXPECT_NE(testing_support::ReadBytes(path), older);
    const std::vector<platform::TUnfinishedSave> unfinished = platform::UnfinishedSavesOf(path);
    ASSERT_EQ(unfinished.size(), 1u);
    EXPECT_TRUE(testing_support::ReadBytes(unfinished[0].copy) == older);
    testing_support::ScopedRecordingUi ui;
    SayUnfinishedSaves(path);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_FALSE(ui->messages[0].question);
    EXPECT_EQ(ui->messages[0].text, qorUtil::FormatC(LoadStr(strid::SaveUnfinished).c_str(), path.c_str(),
                                                     unfinished[0].copy.c_str()));
}
