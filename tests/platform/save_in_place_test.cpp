// A folder that takes no new file from this user, holding a file this user may
// write: the save writes the file in place and puts its older content back when
// the write does not complete. Such a folder refuses nothing to the super-user,
// so the writes run as another user (other_user.h).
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
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

using namespace platform;
using testing_support::KillSaveAfterWriting;
using testing_support::KindOf;
using testing_support::Lines;
using testing_support::OtherGroupId;
using testing_support::OtherUserFolder;
using testing_support::OtherUserId;
using testing_support::OtherUsersFileInRefusingFolder;
using testing_support::ReadBytes;
using testing_support::RunAsOtherUser;
using testing_support::ScopedFileSizeLimit;
using testing_support::StateFiles;
using testing_support::TempFolder;
using testing_support::TPausedChild;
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

// Killed half-way (kill -9), the file holds part of each version: the older one
// is whole in the user's state folder, and the next look for the file finds it.
TEST(SaveInPlace, ASaveKilledHalfWayLeavesTheOlderContentInTheStateFolder) {
    const TRefusingFolder locked;
    const std::string older = Lines("old point", 20000);
    WriteBytes(locked.theirs, older);
    TPausedChild save([&](const std::function<void()>& pause) {
        AtomicFile file(locked.theirs, TNameOrigin::User);
        if (!file.Open() || !file.Write(Lines("new point", 5000))) return std::string("not written");
        pause();
        return std::string("not killed");
    });
    ASSERT_TRUE(save.WaitForPause());
    EXPECT_TRUE(UnfinishedSavesOf(locked.theirs).empty()) << "a save in progress did not fail";
    save.Kill();
    const std::string now = ReadBytes(locked.theirs);
    EXPECT_TRUE(now.starts_with("new point 0\r\n"));
    EXPECT_NE(now, older);
    const std::vector<TUnfinishedSave> unfinished = UnfinishedSavesOf(locked.theirs);
    ASSERT_EQ(unfinished.size(), 1u);
    EXPECT_TRUE(ReadBytes(unfinished[0].copy) == older);
    EXPECT_TRUE(unfinished[0].copy.starts_with(StateFolder()));
    EXPECT_TRUE(unfinished[0].copy.ends_with("-Tervolen.ini")) << "opens as what it is";
    ForgetUnfinishedSave(unfinished[0]);
    EXPECT_TRUE(UnfinishedSavesOf(locked.theirs).empty()) << "said once";
    EXPECT_TRUE(ReadBytes(unfinished[0].copy) == older) << "the copy stays where the user was told";
}

// Every file's unfinished saves, for the start of the program: the killed ones,
// by file, never one still in progress (another instance saving meanwhile).
TEST(SaveInPlace, EveryUnfinishedSaveIsFoundButNoneInProgress) {
    testing_support::UseTemporaryStateFolder();
    const std::string catalogue = OtherUsersFileInRefusingFolder("maps.dat", "older maps");
    const std::string track = OtherUsersFileInRefusingFolder("track.gpx", "older track");
    const std::string roadBook = OtherUsersFileInRefusingFolder("road.html", "older road book");
    ASSERT_TRUE(KillSaveAfterWriting(track, "half"));
    ASSERT_TRUE(KillSaveAfterWriting(catalogue, "half"));
    TPausedChild inProgress([&](const std::function<void()>& pause) {
        AtomicFile file(roadBook, TNameOrigin::User);
        if (!file.Open() || !file.Write("the new ")) return std::string("not written");
        pause();
        return std::string(file.Write("road book") && file.Commit() ? "saved" : "failed");
    });
    ASSERT_TRUE(inProgress.WaitForPause());
    const std::vector<TUnfinishedSave> every = EveryUnfinishedSave();
    std::vector<std::string> targets;
    for (const TUnfinishedSave& save : every)
        targets.push_back(save.target);
    std::vector<std::string> expected = {catalogue, track};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(targets, expected);
    for (const TUnfinishedSave& save : every) {
        EXPECT_EQ(ReadBytes(save.copy), save.target == track ? "older track" : "older maps");
        ForgetUnfinishedSave(save);
    }
    EXPECT_TRUE(EveryUnfinishedSave().empty()) << "each said once";
    inProgress.Resume();
    EXPECT_EQ(inProgress.Finish(), "saved") << "the save in progress was not touched";
    EXPECT_EQ(ReadBytes(roadBook), "the new road book");
    EXPECT_EQ(StateFiles().size(), 2u) << "the copies said stay, the finished save leaves nothing";
}

// A save that finishes leaves nothing of its own in the state folder.
TEST(SaveInPlace, AFinishedSaveLeavesNoCopy) {
    const TRefusingFolder locked;
    const std::vector<std::string> before = StateFiles();
    const std::string said = RunAsOtherUser([&] {
        int error = 0;
        return Said(WriteFileAtomically(locked.theirs, "newer", TNameOrigin::User, &error), error);
    });
    EXPECT_EQ(said, "ok");
    EXPECT_EQ(StateFiles(), before);
    EXPECT_TRUE(UnfinishedSavesOf(locked.theirs).empty());
}

// The program killed while it copies the older content (before the file is
// touched): the part-made copy is no version of anything and goes at the next
// look into the state folder, never while its maker lives, even stopped.
TEST(SaveInPlace, ACopyKilledWhileBeingMadeGoesAtTheNextLook) {
    const std::string folder = OtherUserFolder();
    const std::string source = folder + "big.vmr";
    {
        std::ofstream big(source, std::ios::binary);
        big.seekp((std::int64_t{512} << 20) - 1);
        big.put('\n'); // half a gigabyte, sparse: read fast, copied slowly enough
    }
    ASSERT_EQ(chmod(source.c_str(), 0644), 0);
    ASSERT_TRUE(mkdir(StateFolder().c_str(), 01777) == 0 || errno == EEXIST);
    ASSERT_EQ(chmod(StateFolder().c_str(), 01777), 0); // the child is another user
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Its first bytes, not its creation: the maker locks it between the two.
    ASSERT_GE(inotify_add_watch(watch, StateFolder().c_str(), IN_MODIFY), 0);
    TPausedChild save([&](const std::function<void()>& pause) {
        const int fd = open(source.c_str(), O_RDONLY | O_CLOEXEC);
        pause();
        TOlderCopy copy;
        return std::string(copy.Keep(fd, source) ? "made" : "not made");
    });
    ASSERT_TRUE(save.WaitForPause());
    save.Resume();
    std::string making;
    alignas(inotify_event) char events[4096];
    while (making.empty()) {
        // A child that made no copy at all sends nothing: not a wait for ever.
        pollfd ready{watch, POLLIN, 0};
        ASSERT_EQ(poll(&ready, 1, 60'000), 1) << "no copy was made: " << save.Finish();
        const ssize_t n = read(watch, events, sizeof events);
        ASSERT_GT(n, 0);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && std::string_view(event->name).starts_with("making-"))
                making = StateFolder() + event->name;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    ASSERT_EQ(kill(save.Pid(), SIGSTOP), 0);
    ASSERT_TRUE(access(making.c_str(), F_OK) == 0) << "the copy was made whole before the child stopped";
    EXPECT_TRUE(UnfinishedSavesOf(source).empty());
    EXPECT_EQ(access(making.c_str(), F_OK), 0) << "a copy whose maker lives is kept";
    save.Kill();
    EXPECT_TRUE(UnfinishedSavesOf(source).empty());
    EXPECT_NE(access(making.c_str(), F_OK), 0) << "what the killed save left is removed";
    for (const std::string& name : StateFiles())
        EXPECT_FALSE(name.find("big.vmr") != std::string::npos) << name << " is left in the state folder";
}

// The older content goes to the state folder piece by piece: a save over a file
// larger than what the process may hold on top of what it holds still works.
TEST(SaveInPlace, TheOlderContentIsNotHeldInMemory) {
    const TRefusingFolder locked;
    constexpr std::size_t kOlderBytes = std::size_t{96} << 20;
    {
        std::ofstream out(locked.theirs, std::ios::binary | std::ios::trunc);
        const std::string block(std::size_t{1} << 20, 'o');
        for (std::size_t done = 0; done < kOlderBytes; done += block.size())
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    const std::string said = RunAsOtherUser([&] {
        // What the process maps now, and 48 MB more: half the file.
        std::ifstream statm("/proc/self/statm");
        unsigned long pages = 0;
        statm >> pages;
        const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
        const rlimit limit{now + (rlim_t{48} << 20), now + (rlim_t{48} << 20)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) return std::string("no limit");
        try {
            int error = 0;
            return Said(WriteFileAtomically(locked.theirs, "small", TNameOrigin::User, &error), error);
        } catch (const std::bad_alloc&) {
            return std::string("out of memory");
        }
    });
    EXPECT_EQ(said, "ok");
    EXPECT_EQ(ReadBytes(locked.theirs), "small");
}

// Two saves of one file at once: the second is refused while the first holds it,
// and the file ends as the first wrote it, whole.
TEST(SaveInPlace, ASecondSaveOfTheFileMeanwhileIsRefused) {
    const TRefusingFolder locked;
    const std::string first = Lines("first", 30000);
    TPausedChild save([&](const std::function<void()>& pause) {
        AtomicFile file(locked.theirs, TNameOrigin::User);
        if (!file.Open() || !file.Write(first.substr(0, first.size() / 2))) return std::string("not written");
        pause();
        if (!file.Write(first.substr(first.size() / 2)) || !file.Commit()) return KindOf(file.Failure());
        return std::string("saved");
    });
    ASSERT_TRUE(save.WaitForPause());
    const std::string second = RunAsOtherUser([&] {
        TSaveFailure failure;
        const bool ok =
            WriteFileAtomically(locked.theirs, Lines("second", 80000), TNameOrigin::User, failure);
        return ok ? std::string("saved") : KindOf(failure);
    });
    save.Resume();
    EXPECT_EQ(second, "busy");
    EXPECT_EQ(save.Finish(), "saved");
    EXPECT_TRUE(ReadBytes(locked.theirs) == first);
}

// Another program puts its own file under the name while the save runs (mv over
// it): the save does not say it saved, and leaves that program's file alone.
TEST(SaveInPlace, AFileReplacedDuringTheSaveIsNotReportedSaved) {
    const TRefusingFolder locked;
    TPausedChild save([&](const std::function<void()>& pause) {
        AtomicFile file(locked.theirs, TNameOrigin::User);
        if (!file.Open() || !file.Write("the new ")) return std::string("not written");
        pause();
        if (!file.Write("content") || !file.Commit()) return KindOf(file.Failure());
        return std::string("saved");
    });
    ASSERT_TRUE(save.WaitForPause());
    const std::string theirs = locked.folder + "other-program.tmp";
    WriteBytes(theirs, "the other program's file");
    ASSERT_EQ(std::system(("mv '" + theirs + "' '" + locked.theirs + "'").c_str()), 0);
    save.Resume();
    EXPECT_EQ(save.Finish(), "replaced");
    EXPECT_EQ(ReadBytes(locked.theirs), "the other program's file");
    EXPECT_TRUE(UnfinishedSavesOf(locked.theirs).empty());
}

// Another program renames the file aside while the save runs (a backup, then a
// new file under the name): the file written gets its older content back under
// its new name and the copy goes, or, where that put-back fails, the copy stays
// and is said. A file removed has nothing to get back.
TEST(SaveInPlace, AFileRenamedAsideDuringTheSaveGetsItsOlderContentBack) {
    const struct {
        const char* name;
        bool renamed;        // aside (mv doc.ini doc.ini.bak), else removed (rm doc.ini)
        rlim_t putBackLimit; // the file-size limit while the save ends
        const char* said;
    } cases[] = {
        {"renamed aside", true, RLIM_INFINITY, "replaced"},
        {"renamed aside, put-back fails", true, 2, "put back failed"},
        {"removed", false, RLIM_INFINITY, "replaced"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRefusingFolder locked;
        const std::string aside = locked.theirs + ".bak";
        const std::vector<std::string> before = StateFiles();
        TPausedChild save([&](const std::function<void()>& pause) {
            AtomicFile file(locked.theirs, TNameOrigin::User);
            if (!file.Open() || !file.Write("the new ")) return std::string("not written");
            pause();
            if (!file.Write("content")) return std::string("not written");
            ScopedFileSizeLimit limit(c.putBackLimit);
            if (file.Commit()) return std::string("saved");
            return KindOf(file.Failure()) + "|" + file.Failure().olderCopy;
        });
        ASSERT_TRUE(save.WaitForPause());
        const std::string command =
            c.renamed ? "mv '" + locked.theirs + "' '" + aside + "'" : "rm '" + locked.theirs + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        WriteBytes(locked.theirs, "the other program's file");
        save.Resume();
        const std::string said = save.Finish();
        EXPECT_EQ(said.substr(0, said.find('|')), c.said);
        EXPECT_EQ(ReadBytes(locked.theirs), "the other program's file");
        if (c.putBackLimit == RLIM_INFINITY) {
            if (c.renamed) {
                EXPECT_EQ(ReadBytes(aside), "older");
            }
            EXPECT_EQ(StateFiles(), before) << "the copy and its record went";
            continue;
        }
        const std::string copy = said.substr(said.find('|') + 1);
        EXPECT_EQ(ReadBytes(copy), "older") << "the copy stays";
        const std::vector<TUnfinishedSave> unfinished = UnfinishedSavesOf(locked.theirs);
        ASSERT_EQ(unfinished.size(), 1u) << "and so does its record";
        EXPECT_EQ(unfinished[0].copy, copy);
    }
}

// A write that fails half-way (a write budget: the file-size limit) puts the
// older content back; a put-back that fails too is said, with the copy kept.
TEST(SaveInPlace, AFailedWriteIsPutBackAndAFailedPutBackIsSaid) {
    const std::string older = Lines("old", 8000); // about 80 kB
    struct Case {
        const char* name;
        rlim_t writeLimit;   // while the new content is written
        rlim_t putBackLimit; // while the older one is put back
        std::string said;
        bool olderBack;
    } cases[] = {
        {"put back", 40000, 40000, "system: " + std::string(std::strerror(EFBIG)), true},
        {"put back fails", 40000, 10000, "put back failed", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRefusingFolder locked;
        WriteBytes(locked.theirs, older);
        const std::string said = RunAsOtherUser([&] {
            AtomicFile file(locked.theirs, TNameOrigin::User);
            if (!file.Open()) return std::string("not opened");
            ScopedFileSizeLimit limit(c.writeLimit);
            if (file.Write(Lines("new", 12000))) return std::string("written past the limit");
            ScopedFileSizeLimit tighter(c.putBackLimit);
            if (file.Commit()) return std::string("saved");
            const TSaveFailure failure = file.Failure();
            return KindOf(failure) + "|" + std::strerror(failure.error) + "|" + failure.olderCopy;
        });
        const std::size_t bar = said.find('|');
        EXPECT_EQ(said.substr(0, bar), c.said);
        EXPECT_EQ(ReadBytes(locked.theirs) == older, c.olderBack);
        const std::vector<TUnfinishedSave> unfinished = UnfinishedSavesOf(locked.theirs);
        if (c.olderBack) {
            EXPECT_TRUE(unfinished.empty());
            continue;
        }
        const std::string copy = said.substr(said.rfind('|') + 1);
        EXPECT_EQ(said.substr(bar + 1, said.rfind('|') - bar - 1), std::strerror(EFBIG))
            << "the write's reason";
        EXPECT_TRUE(ReadBytes(copy) == older);
        ASSERT_EQ(unfinished.size(), 1u) << "the next open says it too";
        EXPECT_EQ(unfinished[0].copy, copy);
    }
}

// How each target will be written, decided once for the writer, the questions and the reasons.
TEST(SaveInPlace, TheWayOfWritingIsDecidedByTheFolderAndTheFile) {
    const TRefusingFolder locked;
    const std::string open = OtherUserFolder() + "open/";
    ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
    ASSERT_EQ(chown(open.c_str(), OtherUserId(), OtherGroupId()), 0);
    WriteBytes(open + "mine.vmr", "x");
    ASSERT_EQ(chown((open + "mine.vmr").c_str(), OtherUserId(), OtherGroupId()), 0);
    const std::string sticky = OtherUserFolder() + "shared/";
    ASSERT_EQ(mkdir(sticky.c_str(), 0755), 0);
    ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
    WriteBytes(sticky + "theirs.vmr", "x"); // the super-user's
    ASSERT_EQ(chmod((sticky + "theirs.vmr").c_str(), 0666), 0);
    WriteBytes(sticky + "closed.vmr", "x");
    ASSERT_EQ(chmod((sticky + "closed.vmr").c_str(), 0644), 0);
    const struct {
        std::string path;
        TWriteWay way;
    } cases[] = {
        {open + "mine.vmr", TWriteWay::Replace},     {open + "new.vmr", TWriteWay::Replace},
        {sticky + "new.vmr", TWriteWay::Replace},    {sticky + "theirs.vmr", TWriteWay::InPlace},
        {sticky + "closed.vmr", TWriteWay::Refused}, {locked.theirs, TWriteWay::InPlace},
        {locked.readOnly, TWriteWay::Refused},       {locked.folder + "new.ini", TWriteWay::Refused},
    };
    std::string expected;
    for (const auto& c : cases)
        expected += c.path + " " + std::to_string(static_cast<int>(c.way)) + "\n";
    const std::string said = RunAsOtherUser([&] {
        std::string ways;
        for (const auto& c : cases)
            ways += c.path + " " + std::to_string(static_cast<int>(InspectWriteTarget(c.path).way)) + "\n";
        return ways;
    });
    EXPECT_EQ(said, expected);
}

// Where the folder takes the new file and lets this user replace the old one (its
// own folder, a sticky folder and a file of its own), the save keeps the temporary
// file and the rename: a new file under the name, nothing in the state folder.
TEST(SaveInPlace, AFolderThatTakesNewFilesKeepsTheTemporaryFile) {
    const std::string own = OtherUserFolder() + "own/";
    ASSERT_EQ(mkdir(own.c_str(), 0755), 0);
    ASSERT_EQ(chown(own.c_str(), OtherUserId(), OtherGroupId()), 0);
    const std::string sticky = OtherUserFolder() + "shared/";
    ASSERT_EQ(mkdir(sticky.c_str(), 0755), 0);
    ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
    for (const std::string& path : {own + "doc.vmr", sticky + "doc.vmr"}) {
        SCOPED_TRACE(path);
        WriteBytes(path, "older");
        ASSERT_EQ(chown(path.c_str(), OtherUserId(), OtherGroupId()), 0);
        const ino_t before = Inode(path);
        const std::string said = RunAsOtherUser([&] {
            AtomicFile file(path, TNameOrigin::User);
            const bool ok = file.Open() && file.Write("newer") && file.Commit();
            return Said(ok, file.Error()) +
                   (file.Way() == TWriteWay::Replace ? " by a new file" : " in place");
        });
        EXPECT_EQ(said, "ok by a new file");
        EXPECT_EQ(ReadBytes(path), "newer");
        EXPECT_NE(Inode(path), before);
        EXPECT_TRUE(UnfinishedSavesOf(path).empty());
    }
}
