// What the state folder of saves in place holds, and when each file goes: a
// record and a copy are never taken for each other whatever the file is named,
// a save that finishes settles its file's earlier records, a killed drop leaves
// no copy that nothing names, a file cut by another program is not said saved,
// and a file renamed aside is the one named when the put-back fails. The saves
// run as another user in a folder that refuses them new files (other_user.h).
#include "platform/atomic_file.h"
#include "platform/older_copy.h"
#include "platform/write_target.h"

#include "file_size_limit.h"
#include "other_user.h"
#include "peers.h"
#include "save_in_place_support.h"

#include <QDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace platform;
using testing_support::KillSaveAfterWriting;
using testing_support::KindOf;
using testing_support::Lines;
using testing_support::OtherGroupId;
using testing_support::OtherUserId;
using testing_support::OtherUsersFileInRefusingFolder;
using testing_support::ReadBytes;
using testing_support::RunAsOtherUser;
using testing_support::ScopedFileSizeLimit;
using testing_support::StateFiles;
using testing_support::TPausedChild;
using testing_support::WriteBytes;

namespace {

// The settled saves a save of this process heard of, as "copy|error".
std::vector<std::string>& Settled() {
    static std::vector<std::string> settled;
    return settled;
}
void HearSettled(const TUnfinishedSave& save, int error) {
    Settled().push_back(save.copy + "|" + (error == 0 ? "removed" : std::strerror(error)));
}
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Attaches strace to pid so that it is killed (SIGKILL) as it enters its
// count-th removal of a file, before that removal is made; false when strace
// could not attach. The strace process is reaped by Reap.
struct TKillAtRemoval {
    pid_t tracer = -1;
    std::string calls = "unlink,unlinkat"; // the system calls counted
    bool Attach(pid_t pid, int count) {
        int err[2];
        if (pipe(err) != 0) return false;
        tracer = fork();
        if (tracer == 0) {
            dup2(err[1], 2);
            close(err[0]);
            close(err[1]);
            const std::string inject =
                "inject=" + calls + ":error=EIO:signal=KILL:when=" + std::to_string(count);
            const std::string trace = "trace=" + calls;
            execlp("strace", "strace", "-o", "/dev/null", "-e", trace.c_str(), "-e", inject.c_str(), "-p",
                   std::to_string(pid).c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(err[1]);
        std::string said;
        char buffer[256];
        bool attached = false;
        while (!attached) {
            pollfd ready{err[0], POLLIN, 0};
            if (poll(&ready, 1, 60'000) != 1) break;
            const ssize_t n = read(err[0], buffer, sizeof buffer);
            if (n <= 0) break;
            said.append(buffer, static_cast<std::size_t>(n));
            attached = said.find("attached") != std::string::npos;
        }
        close(err[0]);
        return attached;
    }
    void Reap() {
        if (tracer <= 0) return;
        int status = 0;
        waitpid(tracer, &status, 0);
        tracer = -1;
    }
    ~TKillAtRemoval() {
        if (tracer > 0) kill(tracer, SIGKILL);
        Reap();
    }
};

} // namespace

// A copy keeps the file's name, and a record may name any file: a document
// named like a record, or whose name holds a line end, is said at the next look
// with its copy, and the copy is never removed as a record. Records that an
// earlier version left are still read.
TEST(SaveStateFolder, RecordsAndCopiesAreNeverTakenForEachOther) {
    testing_support::UseTemporaryStateFolder();
    const std::string older = Lines("old", 2); // two lines, as a record of an earlier version
    for (const std::string name : {"trip.saving", "two\nlines.vmr", "older-abcdef.saving"}) {
        SCOPED_TRACE(name);
        const std::string path = OtherUsersFileInRefusingFolder(name, older);
        ASSERT_FALSE(path.empty());
        ASSERT_TRUE(KillSaveAfterWriting(path, "half of the new"));
        // The look at start-up, over every file, first.
        const std::vector<TUnfinishedSave> every = EveryUnfinishedSave();
        ASSERT_EQ(every.size(), 1u);
        EXPECT_EQ(every[0].target, path);
        EXPECT_TRUE(ReadBytes(every[0].copy) == older) << "the only whole older content stays";
        const std::vector<TUnfinishedSave> ofFile = UnfinishedSavesOf(path);
        ASSERT_EQ(ofFile.size(), 1u);
        EXPECT_EQ(ofFile[0].copy, every[0].copy);
        ForgetUnfinishedSave(ofFile[0]);
        EXPECT_TRUE(EveryUnfinishedSave().empty());
        EXPECT_TRUE(ReadBytes(ofFile[0].copy) == older);
    }
    // An earlier version's record: "target\ncopy\n", named older-XXXXXX.saving.
    const std::string path = OtherUsersFileInRefusingFolder("doc.vmr", "half");
    WriteBytes(StateFolder() + "older-Qx3Zk9-doc.vmr", older);
    WriteBytes(StateFolder() + "older-Qx3Zk9.saving", path + "\nolder-Qx3Zk9-doc.vmr\n");
    const std::vector<TUnfinishedSave> earlier = UnfinishedSavesOf(path);
    ASSERT_EQ(earlier.size(), 1u);
    EXPECT_EQ(earlier[0].copy, StateFolder() + "older-Qx3Zk9-doc.vmr");
}

// A save that finishes, either way, settles the earlier unfinished saves of its
// file: each is said (the copy named stays), and its record goes; one whose
// record cannot be removed is said so at that save, and is not said later as a
// save that did not finish.
TEST(SaveStateFolder, ASaveThatFinishesSettlesTheFilesEarlierRecords) {
    const struct {
        const char* name;
        bool inPlace;         // the finishing save writes the file in place, else by a new file
        bool recordRemovable; // the state folder lets the record go
        const char* heard;
    } cases[] = {
        {"in place", true, true, "removed"},
        {"by a new file", false, true, "removed"},
        {"record not removable", false, false, std::strerror(EACCES)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::UseTemporaryStateFolder();
        const std::string older = Lines("old", 100);
        const std::string path = OtherUsersFileInRefusingFolder("doc.vmr", older);
        ASSERT_TRUE(KillSaveAfterWriting(path, "half of the new"));
        const std::vector<std::string> left = StateFiles();
        ASSERT_EQ(left.size(), 2u) << "the copy and its record";
        const std::string copy =
            StateFolder() + *std::find_if(left.begin(), left.end(),
                                          [](const std::string& name) { return name.starts_with("older-"); });
        const std::string folder = path.substr(0, path.rfind('/'));
        if (!c.inPlace) ASSERT_EQ(chown(folder.c_str(), OtherUserId(), OtherGroupId()), 0);
        if (!c.recordRemovable) { // the user's own state folder, that lets them no longer remove anything
            ASSERT_EQ(chown(StateFolder().c_str(), OtherUserId(), OtherGroupId()), 0);
            ASSERT_EQ(chmod(StateFolder().c_str(), 0500), 0);
        }
        const std::string said = RunAsOtherUser([&] {
            const TScopedHook<TSettledSaveNotice> notice(SettledSaveNotice(), &HearSettled);
            AtomicFile file(path, TNameOrigin::User);
            const bool ok = file.Open() && file.Write("the new content") && file.Commit();
            const bool way = file.Way() == (c.inPlace ? TWriteWay::InPlace : TWriteWay::Replace);
            return std::string(ok ? "saved" : KindOf(file.Failure())) + (way ? "" : " another way") + "\n" +
                   Joined(Settled());
        });
        chmod(StateFolder().c_str(), 0700);
        EXPECT_EQ(said, "saved\n" + copy + "|" + c.heard + "\n");
        EXPECT_EQ(ReadBytes(path), "the new content");
        EXPECT_TRUE(ReadBytes(copy) == older) << "the copy said stays";
        EXPECT_TRUE(UnfinishedSavesOf(path).empty()) << "not said again as a save that did not finish";
        EXPECT_TRUE(EveryUnfinishedSave().empty());
    }
}

// Killed between the two removals that a finished save makes in the state
// folder, the save leaves no copy that nothing names: the next look leaves the
// folder as it was before the save.
TEST(SaveStateFolder, ASaveKilledWhileItDropsItsCopyLeavesNoCopyThatNothingNames) {
    REQUIRE_PEER("strace");
    testing_support::UseTemporaryStateFolder();
    const std::string path = OtherUsersFileInRefusingFolder("doc.vmr", Lines("old", 1000));
    TPausedChild save([&](const std::function<void()>& pause) {
        AtomicFile file(path, TNameOrigin::User);
        if (!file.Open() || !file.Write(Lines("new", 1000))) return std::string("not written");
        pause();
        return std::string(file.Commit() ? "saved" : KindOf(file.Failure()));
    });
    ASSERT_TRUE(save.WaitForPause());
    ASSERT_EQ(StateFiles().size(), 2u);
    TKillAtRemoval tracer;
    ASSERT_TRUE(tracer.Attach(save.Pid(), 2));
    save.Resume();
    EXPECT_EQ(save.Finish(), "") << "killed at its second removal";
    tracer.Reap();
    EXPECT_EQ(StateFiles().size(), 1u) << "killed between the two removals";
    EXPECT_TRUE(EveryUnfinishedSave().empty()) << "the new content was whole: nothing to say";
    EXPECT_EQ(StateFiles(), std::vector<std::string>{}) << "no copy that nothing names";
    EXPECT_TRUE(ReadBytes(path) == Lines("new", 1000));
}

// A save killed between making its record and writing it leaves an empty
// record: it names nothing (the file was not yet touched) and would never be
// said. It goes at the next look once no save holds it; one still held stays.
TEST(SaveStateFolder, AnEmptyRecordGoesAtTheNextLookOnceNoSaveHoldsIt) {
    REQUIRE_PEER("strace");
    testing_support::UseTemporaryStateFolder();
    const std::string path = OtherUsersFileInRefusingFolder("doc.vmr", "older");
    TPausedChild save([&](const std::function<void()>& pause) {
        pause();
        AtomicFile file(path, TNameOrigin::User);
        return std::string(file.Open() ? "opened" : "not opened");
    });
    ASSERT_TRUE(save.WaitForPause());
    TKillAtRemoval tracer;
    tracer.calls = "pwrite64"; // the copy's one piece, then the record
    ASSERT_TRUE(tracer.Attach(save.Pid(), 2));
    save.Resume();
    EXPECT_EQ(save.Finish(), "") << "killed as it wrote its record";
    tracer.Reap();
    std::string empty;
    for (const std::string& name : StateFiles())
        if (name.starts_with("record-") && ReadBytes(StateFolder() + name).empty()) empty = name;
    ASSERT_FALSE(empty.empty()) << "no empty record left to look at";
    // Held by a save in progress (this process, as a save holds its record from its making).
    const std::string held = StateFolder() + "record-Held01";
    WriteBytes(held, "");
    const int heldFd = open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(heldFd, 0);
    ASSERT_EQ(flock(heldFd, LOCK_EX), 0);

    EXPECT_TRUE(EveryUnfinishedSave().empty());
    EXPECT_EQ(StateFiles(), std::vector<std::string>{"record-Held01"}) << "the empty record stayed";
    EXPECT_EQ(ReadBytes(path), "older");
    close(heldFd);
    EXPECT_TRUE(EveryUnfinishedSave().empty());
    EXPECT_TRUE(StateFiles().empty()) << "its save gone, the held one goes too";
}

// Another program cuts the file while the save runs (truncate -s 1000), between
// two writes or after the last: the save does not say it saved, leaves that
// program's change, and keeps the older content aside, said with the file.
TEST(SaveStateFolder, AFileCutByAnotherProgramDuringTheSaveIsNotSaidSaved) {
    const std::string older = Lines("old", 20000);
    const std::string newer = Lines("new", 40000);
    for (const bool afterLastWrite : {false, true}) {
        SCOPED_TRACE(afterLastWrite ? "after the last write" : "between two writes");
        testing_support::UseTemporaryStateFolder();
        const std::string path = OtherUsersFileInRefusingFolder("doc.vmr", older);
        TPausedChild save([&](const std::function<void()>& pause) {
            AtomicFile file(path, TNameOrigin::User);
            const std::size_t half = afterLastWrite ? newer.size() : newer.size() / 2;
            if (!file.Open() || !file.Write(newer.substr(0, half))) return std::string("not written");
            pause();
            // After the last write, only the check before the save ends can see the cut.
            const bool wrote = afterLastWrite || file.Write(newer.substr(half));
            const bool ok = file.Commit() && wrote; // a failed write is reported by the commit
            return std::string(ok ? "saved" : KindOf(file.Failure())) + "|" + file.Failure().olderCopy;
        });
        ASSERT_TRUE(save.WaitForPause());
        ASSERT_EQ(truncate(path.c_str(), 1000), 0);
        save.Resume();
        const std::string said = save.Finish();
        EXPECT_EQ(said.substr(0, said.find('|')), "shortened");
        const std::string copy = said.substr(said.find('|') + 1);
        EXPECT_TRUE(ReadBytes(copy) == older) << "the copy stays";
        EXPECT_TRUE(ReadBytes(path) == newer.substr(0, 1000)) << "the other program's cut is not undone";
        const std::vector<TUnfinishedSave> unfinished = UnfinishedSavesOf(path);
        ASSERT_EQ(unfinished.size(), 1u);
        EXPECT_EQ(unfinished[0].copy, copy);
    }
}

// Renamed aside (mv doc.ini doc.ini.bak, then a file of another program under
// the name) and the put-back failing: the file that may hold neither version is
// the one renamed aside, and that is the one named, now and at the next start.
TEST(SaveStateFolder, AFailedPutBackNamesTheFileRenamedAside) {
    testing_support::UseTemporaryStateFolder();
    const std::string older = Lines("old", 1000);
    const std::string path = OtherUsersFileInRefusingFolder("doc.ini", older);
    const std::string aside = path + ".bak";
    TPausedChild save([&](const std::function<void()>& pause) {
        AtomicFile file(path, TNameOrigin::User);
        if (!file.Open() || !file.Write("the new ")) return std::string("not written");
        pause();
        if (!file.Write("content")) return std::string("not written");
        ScopedFileSizeLimit limit(4000); // less than the older content, more than a record
        if (file.Commit()) return std::string("saved");
        const TSaveFailure failure = file.Failure();
        return KindOf(failure) + "|" + std::strerror(failure.error) + "|" + failure.mixedFile;
    });
    ASSERT_TRUE(save.WaitForPause());
    ASSERT_EQ(rename(path.c_str(), aside.c_str()), 0);
    WriteBytes(path, "the other program's file");
    save.Resume();
    EXPECT_EQ(save.Finish(), "put back failed|" + std::string(std::strerror(EFBIG)) + "|" + aside);
    EXPECT_EQ(ReadBytes(path), "the other program's file");
    EXPECT_TRUE(UnfinishedSavesOf(path).empty()) << "the other program's file is not the one";
    const std::vector<TUnfinishedSave> unfinished = UnfinishedSavesOf(aside);
    ASSERT_EQ(unfinished.size(), 1u);
    EXPECT_TRUE(ReadBytes(unfinished[0].copy) == older);
}
