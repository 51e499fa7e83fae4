// What killed saves and exports leave in the user's folder: a temporary file
// that the program's record says it made, whose maker is gone, goes at the next
// save, whatever its age and the file it stood for; one that a live process
// holds is never touched, nor any file that is not the one recorded (a user's
// file of the same name, the leftover once the user saved it).
#include "platform/atomic_file.h"
#include "platform/hook.h"
#include "platform/older_copy.h"
#include "platform/save_temps.h"
#include "platform/ui_provider.h"
#include "platform/write_target.h"

#include "file_names.h"
#include "other_user.h"
#include "peers.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using testing_support::FileNamesIn;
using testing_support::OtherGroupId;
using testing_support::OtherUserId;
using testing_support::ReadBytes;
using testing_support::RunAsOtherUser;
using testing_support::TPausedChild;
using testing_support::WriteBytes;

namespace {
std::string Saved(const std::string& path, const std::string& bytes) {
    return WriteFileAtomically(path, bytes, TNameOrigin::User) ? "saved" : "failed";
}

// The leftovers of a save of each file (name and what was written into it) in a new
// folder of the other user's, killed before any was put in place: each name's leftover.
std::map<std::string, std::string>
KilledSaveLeftovers(const std::string& folderName,
                    const std::vector<std::pair<std::string, std::string>>& files) {
    const std::string folder = testing_support::OtherUserFolder() + folderName + "/";
    EXPECT_EQ(mkdir(folder.c_str(), 0755), 0);
    EXPECT_EQ(chown(folder.c_str(), OtherUserId(), OtherGroupId()), 0);
    TPausedChild killed([&](const std::function<void()>& pause) {
        std::vector<std::unique_ptr<AtomicFile>> saves;
        for (const auto& [name, bytes] : files) {
            saves.push_back(std::make_unique<AtomicFile>(folder + name, TNameOrigin::User));
            if (!saves.back()->Open() || !saves.back()->Write(bytes)) return std::string("not made");
        }
        pause();
        return std::string("not killed");
    });
    EXPECT_TRUE(killed.WaitForPause());
    killed.Kill();
    std::map<std::string, std::string> leftovers;
    for (const std::string& leftover : FileNamesIn(folder))
        for (const auto& [name, bytes] : files)
            if (leftover.starts_with(name.substr(0, name.find('.')) + "."))
                leftovers[name] = folder + leftover;
    EXPECT_EQ(leftovers.size(), files.size());
    return leftovers;
}
} // namespace

TEST(SaveLeftovers, ATemporaryFileWhoseMakerIsGoneGoesAtTheNextSaveIntoItsFolder) {
    testing_support::UseTemporaryStateFolder();
    const std::string folder = testing_support::OtherUserFolder() + "exports/";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chown(folder.c_str(), OtherUserId(), OtherGroupId()), 0);
    // Killed (kill -9) while an export's file was staged and a save was writing.
    TPausedChild killed([&](const std::function<void()>& pause) {
        const TSaveTemp staged = CreateSaveTemp(folder + "walk.gpx", ".gpx");
        AtomicFile save(folder + "doc.vmr", TNameOrigin::User);
        if (staged.fd < 0 || !save.Open() || !save.Write("half")) return std::string("not made");
        pause();
        return std::string("not killed");
    });
    ASSERT_TRUE(killed.WaitForPause());
    killed.Kill();
    ASSERT_EQ(FileNamesIn(folder).size(), 2u);
    // A live process's, stopped while it writes.
    TPausedChild live([&](const std::function<void()>& pause) {
        AtomicFile save(folder + "track.gpx", TNameOrigin::User);
        if (!save.Open() || !save.Write("<gpx>")) return std::string("not made");
        pause();
        return std::string(save.Write("</gpx>") && save.Commit() ? "saved" : "failed");
    });
    ASSERT_TRUE(live.WaitForPause());
    std::vector<std::string> names = FileNamesIn(folder);
    ASSERT_EQ(names.size(), 3u);
    std::string held;
    for (const std::string& name : names)
        if (name.starts_with("track.gpx")) held = name;
    ASSERT_FALSE(held.empty());

    // The next save into the folder, of another file, a moment later.
    const std::string said = RunAsOtherUser([&] {
        return std::string(WriteFileAtomically(folder + "notes.txt", "notes", TNameOrigin::User) ? "saved"
                                                                                                 : "failed");
    });
    EXPECT_EQ(said, "saved");
    std::vector<std::string> expected = {"notes.txt", held};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNamesIn(folder), expected) << "the killed process's files went, the live one's stayed";
    EXPECT_EQ(ReadBytes(folder + held), "<gpx>");
    live.Resume();
    EXPECT_EQ(live.Finish(), "saved");
    EXPECT_EQ(ReadBytes(folder + "track.gpx"), "<gpx></gpx>");
    EXPECT_EQ(FileNamesIn(folder), (std::vector<std::string>{"notes.txt", "track.gpx"}));
}

// A name is a sign, not a fact: a user's file named like a temporary file is
// saved as safely as any other (through a temporary file of its own: until the
// save is whole, the file holds what it held), and no save of another file
// removes it, write-protected or not.
TEST(SaveLeftovers, AUsersFileNamedLikeATemporaryFileIsSavedAsAnyOtherAndStays) {
    const std::string folder = testing_support::TempFolder();
    const std::string marker(kSaveTempMarker);
    const std::string named = folder + "trip.vmr" + marker + "0123456789abcdef";
    const std::string picture = folder + "map.jpg" + marker + "00000000000000aa.jpg";
    const std::string protectedFile = folder + "walk.gpx" + marker + "fedcba9876543210";
    for (const std::string& path : {named, picture, protectedFile})
        WriteBytes(path, "mine");
    ASSERT_EQ(chmod(protectedFile.c_str(), 0444), 0);
    {
        AtomicFile save(named, TNameOrigin::User);
        ASSERT_TRUE(save.Open());
        EXPECT_EQ(save.Way(), TWriteWay::Replace);
        ASSERT_TRUE(save.Write("saved "));
        EXPECT_EQ(ReadBytes(named), "mine") << "written over directly: a kill now would leave it cut";
        EXPECT_EQ(FileNamesIn(folder).size(), 4u) << "no temporary file of its own";
        ASSERT_TRUE(save.Write("whole"));
        ASSERT_TRUE(save.Commit());
    }
    EXPECT_EQ(ReadBytes(named), "saved whole");
    EXPECT_FALSE(IsOwnSaveTemp(named));
    EXPECT_EQ(Saved(folder + "other.vmr", "other"), "saved");
    EXPECT_EQ(ReadBytes(named), "saved whole");
    EXPECT_EQ(ReadBytes(picture), "mine");
    EXPECT_EQ(ReadBytes(protectedFile), "mine");
    EXPECT_EQ(FileNamesIn(folder).size(), 4u);
}

// What a user does with the leftover of a killed save: opens it to get its
// content back, and saves it under that name. It is then theirs: the next save
// of another document beside it leaves it. A leftover nobody touched goes.
TEST(SaveLeftovers, TheLeftoverOfAKilledSaveOnceSavedByTheUserIsTheirs) {
    testing_support::UseTemporaryStateFolder();
    std::map<std::string, std::string> leftovers =
        KilledSaveLeftovers("trips", {{"trip.vmr", "the trip's new content"}, {"walk.vmr", "walk"}});
    ASSERT_EQ(leftovers.size(), 2u);
    const std::string tripLeftover = leftovers["trip.vmr"];
    const std::string folder = FolderPartOf(tripLeftover);
    EXPECT_EQ(RunAsOtherUser([&] { return Saved(tripLeftover, "the trip, recovered"); }), "saved");
    EXPECT_EQ(ReadBytes(tripLeftover), "the trip, recovered");
    EXPECT_EQ(RunAsOtherUser([&] { return Saved(folder + "other.vmr", "other"); }), "saved");
    EXPECT_EQ(ReadBytes(tripLeftover), "the trip, recovered") << "the user's file went as a leftover";
    std::vector<std::string> expected = {"other.vmr", tripLeftover.substr(folder.size())};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNamesIn(folder), expected) << "the untouched leftover stayed";
}

// The leftover of a killed save that the user changed in place after the kill
// (appended to, or rewritten by an editor that writes over the file itself, to
// the same size, its modification time put back or not) keeps its identity but
// not what its maker wrote: it is theirs, and the next save beside it leaves it.
// The untouched one goes.
TEST(SaveLeftovers, ALeftoverTheUserChangedInPlaceAfterTheKillStays) {
    testing_support::UseTemporaryStateFolder();
    const std::string folder = testing_support::OtherUserFolder() + "edited/";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chown(folder.c_str(), OtherUserId(), OtherGroupId()), 0);
    TPausedChild killed([&](const std::function<void()>& pause) {
        AtomicFile trip(folder + "trip.vmr", TNameOrigin::User);
        AtomicFile walk(folder + "walk.vmr", TNameOrigin::User);
        AtomicFile ride(folder + "ride.vmr", TNameOrigin::User);
        AtomicFile hike(folder + "hike.vmr", TNameOrigin::User);
        for (AtomicFile* file : {&trip, &walk, &ride, &hike})
            if (!file->Open() || !file->Write("the new content")) return std::string("not made");
        pause();
        return std::string("not killed");
    });
    ASSERT_TRUE(killed.WaitForPause());
    killed.Kill();
    std::string trip;
    std::string walk;
    std::string ride;
    std::string hike;
    for (const std::string& name : FileNamesIn(folder))
        (name.starts_with("trip.vmr")   ? trip
         : name.starts_with("walk.vmr") ? walk
         : name.starts_with("hike.vmr") ? hike
                                        : ride) = folder + name;
    ASSERT_FALSE(trip.empty() || walk.empty() || ride.empty() || hike.empty());
    // Past the file system's clock step, as a person's edit always is.
    ::usleep(50000);
    {
        std::ofstream out(trip, std::ios::app);
        out << " + my notes";
    }
    {
        std::ofstream out(walk, std::ios::in | std::ios::out); // the same inode, the same size
        out << "THE NEW CONTENT";
    }
    struct stat st {};
    ASSERT_EQ(::stat(walk.c_str(), &st), 0);
    ASSERT_EQ(st.st_size, 15);
    {
        // The same size, and its modification time put back ("touch -r"): only the
        // time of its status change tells.
        ASSERT_EQ(::stat(hike.c_str(), &st), 0);
        std::ofstream out(hike, std::ios::in | std::ios::out);
        out << "The New Content";
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, hike.c_str(), times, 0), 0);
    EXPECT_EQ(RunAsOtherUser([&] { return Saved(folder + "other.vmr", "other"); }), "saved");
    EXPECT_EQ(ReadBytes(trip), "the new content + my notes")
        << "appended to by the user, it went as a leftover";
    EXPECT_EQ(ReadBytes(walk), "THE NEW CONTENT") << "rewritten in place by the user, it went as a leftover";
    EXPECT_EQ(ReadBytes(hike), "The New Content") << "its time put back, it went as a leftover";
    std::vector<std::string> expected = {"other.vmr", trip.substr(folder.size()), walk.substr(folder.size()),
                                         hike.substr(folder.size())};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNamesIn(folder), expected) << "the untouched leftover stayed";
}

// The leftover of a killed save that the user opened in the program to get its content
// back is theirs from then on: a save beside it, by another run of the program, leaves
// it, even once the run that opened it has let it go, unchanged. The one not opened goes.
TEST(SaveLeftovers, ALeftoverTheUserOpenedStaysForEveryRunOfTheProgram) {
    testing_support::UseTemporaryStateFolder();
    std::map<std::string, std::string> leftovers =
        KilledSaveLeftovers("opened", {{"trip.vmr", "the trip's new content"}, {"walk.vmr", "walk"}});
    ASSERT_EQ(leftovers.size(), 2u);
    const std::string folder = FolderPartOf(leftovers["trip.vmr"]);
    KeepSaveLeftover(leftovers["trip.vmr"]); // opened as a document, in a run that has closed it since
    EXPECT_EQ(RunAsOtherUser([&] { return Saved(folder + "other.vmr", "other"); }), "saved");
    EXPECT_EQ(ReadBytes(leftovers["trip.vmr"]), "the trip's new content") << "the leftover opened went";
    std::vector<std::string> expected = {"other.vmr", leftovers["trip.vmr"].substr(folder.size())};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNamesIn(folder), expected) << "the leftover not opened stayed";
    for (const std::string& name : FileNamesIn(StateFolder()))
        EXPECT_FALSE(name.starts_with("temporaries-")) << "the record of the killed save stayed: " << name;
}

// Opened while another run's look for leftovers holds the killed save's record: the
// leftover is the user's all the same, and no later look removes it.
TEST(SaveLeftovers, ALeftoverOpenedWhileALookHoldsItsRecordStays) {
    testing_support::UseTemporaryStateFolder();
    std::map<std::string, std::string> leftovers = KilledSaveLeftovers("looked", {{"trip.vmr", "the trip"}});
    ASSERT_EQ(leftovers.size(), 1u);
    const std::string leftover = leftovers["trip.vmr"];
    std::vector<int> held;
    for (const std::string& name : FileNamesIn(StateFolder()))
        if (name.starts_with("temporaries-")) {
            const int fd = ::open((StateFolder() + name).c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
            held.push_back(fd);
        }
    ASSERT_EQ(held.size(), 1u) << "the killed save's record";
    KeepSaveLeftover(leftover);
    for (const int fd : held)
        ::close(fd);
    EXPECT_EQ(RunAsOtherUser([&] { return Saved(FolderPartOf(leftover) + "other.vmr", "other"); }), "saved");
    EXPECT_EQ(ReadBytes(leftover), "the trip") << "the leftover opened went";
}

// The leftover of a killed export chosen in a file dialog to be opened (a map picture, a
// trip, a beacon file): the document reads or links it from then on, and no save
// removes it. Chosen as a name to save to, it is nothing of the user's yet.
TEST(SaveLeftovers, ALeftoverChosenInAFileDialogToBeOpenedStays) {
    testing_support::UseTemporaryStateFolder();
    std::map<std::string, std::string> leftovers =
        KilledSaveLeftovers("chosen", {{"map.jpg", "a picture"}, {"walk.vmr", "walk"}});
    ASSERT_EQ(leftovers.size(), 2u);
    const std::string folder = FolderPartOf(leftovers["map.jpg"]);
    testing_support::ScopedRecordingUi ui;
    ui->fileAnswers = {{leftovers["map.jpg"]}, {leftovers["walk.vmr"]}};
    FileDialogRequest open;
    open.mustExist = true;
    EXPECT_EQ(ChooseFiles(open), std::vector<std::string>{leftovers["map.jpg"]});
    FileDialogRequest save;
    save.save = true;
    EXPECT_EQ(ChooseFiles(save), std::vector<std::string>{leftovers["walk.vmr"]});
    EXPECT_EQ(RunAsOtherUser([&] { return Saved(folder + "other.vmr", "other"); }), "saved");
    EXPECT_EQ(ReadBytes(leftovers["map.jpg"]), "a picture") << "the leftover chosen to be opened went";
    EXPECT_NE(::access(leftovers["walk.vmr"].c_str(), F_OK), 0)
        << "a name chosen to save to stayed a leftover";
}

namespace {

// The program's held files, none; the first time a look asks of them, the user opens
// the file given (after the look has read the record, before it reaches that file).
class TOpenedDuringALook final : public THeldFiles {
public:
    TOpenedDuringALook(std::string file, std::uint64_t looksBefore)
        : file_(std::move(file)), looksBefore_(looksBefore) {}
    std::vector<std::string> Files() const override {
        if (!opened_ && SaveLeftoverLooks() > looksBefore_) {
            opened_ = true;
            KeepSaveLeftover(file_);
        }
        return {};
    }
    void Replaced(const std::string&) override {}

private:
    std::string file_;
    std::uint64_t looksBefore_;
    mutable bool opened_ = false;
};

} // namespace

// Opened while a look that has read the killed save's record goes through its files: the
// look sees, as it reaches the file, that the user opened it, and leaves it.
TEST(SaveLeftovers, ALeftoverOpenedWhileALookGoesThroughItsRecordStays) {
    testing_support::UseTemporaryStateFolder();
    std::map<std::string, std::string> leftovers =
        KilledSaveLeftovers("during", {{"first.vmr", "first"}, {"trip.vmr", "the trip"}});
    ASSERT_EQ(leftovers.size(), 2u);
    TOpenedDuringALook opened(leftovers["trip.vmr"], SaveLeftoverLooks());
    const TScopedHook<THeldFiles> held(HeldFiles(), &opened);
    EXPECT_EQ(
        RunAsOtherUser([&] { return Saved(FolderPartOf(leftovers["trip.vmr"]) + "other.vmr", "other"); }),
        "saved");
    EXPECT_NE(::access(leftovers["first.vmr"].c_str(), F_OK), 0) << "the look did not go through the record";
    EXPECT_EQ(ReadBytes(leftovers["trip.vmr"]), "the trip") << "the leftover opened went";
}

// Opened in the moment a look holds the file itself (and finds it is not to be removed,
// or a live maker holds it): the file is the user's from then on all the same.
TEST(SaveLeftovers, ALeftoverOpenedWhileSomeoneHoldsItStays) {
    testing_support::UseTemporaryStateFolder();
    std::map<std::string, std::string> leftovers = KilledSaveLeftovers("holding", {{"trip.vmr", "the trip"}});
    ASSERT_EQ(leftovers.size(), 1u);
    const std::string file = leftovers["trip.vmr"];
    const int holder = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    KeepSaveLeftover(file);
    ::close(holder);
    EXPECT_EQ(RunAsOtherUser([&] { return Saved(FolderPartOf(file) + "other.vmr", "other"); }), "saved");
    EXPECT_EQ(ReadBytes(file), "the trip") << "the leftover opened went";
}

// A file of the records' name that holds NULs (sparse, of any size) is no record of
// ours: a look and an opening stop at its first empty entry, and leave it.
TEST(SaveLeftovers, AFileOfNulsNamedLikeARecordIsNotReadThrough) {
    testing_support::UseTemporaryStateFolder();
    // The first save makes the program's state folder.
    ASSERT_TRUE(WriteFileAtomically(testing_support::TempFolder() + "first.vmr", "first", TNameOrigin::User));
    const std::string nuls = StateFolder() + "temporaries-nnnnnn";
    const int fd = ::open(nuls.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{64} << 20), 0); // 64 MB, of which the disk holds nothing
    ::close(fd);
    const std::string mine = testing_support::TempFolder() + "mine.vmr";
    WriteBytes(mine, "mine");
    KeepSaveLeftover(mine);
    EXPECT_TRUE(WriteFileAtomically(testing_support::TempFolder() + "other.vmr", "other", TNameOrigin::User));
    EXPECT_EQ(::access(nuls.c_str(), F_OK), 0) << "read through to its end, it was taken for an empty record";
    EXPECT_EQ(ReadBytes(mine), "mine");
}
