// What killed saves and exports leave in the user's folder: a temporary file
// that the program's record says it made, whose maker is gone, goes at the next
// save, whatever its age and the file it stood for; one that a live process
// holds is never touched, nor any file that is not the one recorded (a user's
// file of the same name, the leftover once the user saved it).
#include "platform/atomic_file.h"
#include "platform/save_temps.h"

#include "file_names.h"
#include "other_user.h"
#include "peers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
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
    const std::string folder = testing_support::OtherUserFolder() + "trips/";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chown(folder.c_str(), OtherUserId(), OtherGroupId()), 0);
    TPausedChild killed([&](const std::function<void()>& pause) {
        AtomicFile trip(folder + "trip.vmr", TNameOrigin::User);
        AtomicFile walk(folder + "walk.vmr", TNameOrigin::User);
        if (!trip.Open() || !trip.Write("the trip's new content") || !walk.Open() || !walk.Write("walk"))
            return std::string("not made");
        pause();
        return std::string("not killed");
    });
    ASSERT_TRUE(killed.WaitForPause());
    killed.Kill();
    std::string tripLeftover;
    std::string walkLeftover;
    for (const std::string& name : FileNamesIn(folder))
        (name.starts_with("trip.vmr") ? tripLeftover : walkLeftover) = folder + name;
    ASSERT_FALSE(tripLeftover.empty());
    ASSERT_FALSE(walkLeftover.empty());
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
// the same size) keeps its identity but not what its maker wrote: it is theirs,
// and the next save beside it leaves it. The untouched one goes.
TEST(SaveLeftovers, ALeftoverTheUserChangedInPlaceAfterTheKillStays) {
    testing_support::UseTemporaryStateFolder();
    const std::string folder = testing_support::OtherUserFolder() + "edited/";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chown(folder.c_str(), OtherUserId(), OtherGroupId()), 0);
    TPausedChild killed([&](const std::function<void()>& pause) {
        AtomicFile trip(folder + "trip.vmr", TNameOrigin::User);
        AtomicFile walk(folder + "walk.vmr", TNameOrigin::User);
        AtomicFile ride(folder + "ride.vmr", TNameOrigin::User);
        for (AtomicFile* file : {&trip, &walk, &ride})
            if (!file->Open() || !file->Write("the new content")) return std::string("not made");
        pause();
        return std::string("not killed");
    });
    ASSERT_TRUE(killed.WaitForPause());
    killed.Kill();
    std::string trip;
    std::string walk;
    std::string ride;
    for (const std::string& name : FileNamesIn(folder))
        (name.starts_with("trip.vmr") ? trip : name.starts_with("walk.vmr") ? walk : ride) = folder + name;
    ASSERT_FALSE(trip.empty() || walk.empty() || ride.empty());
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
    EXPECT_EQ(RunAsOtherUser([&] { return Saved(folder + "other.vmr", "other"); }), "saved");
    EXPECT_EQ(ReadBytes(trip), "the new content + my notes")
        << "appended to by the user, it went as a leftover";
    EXPECT_EQ(ReadBytes(walk), "THE NEW CONTENT") << "rewritten in place by the user, it went as a leftover";
    std::vector<std::string> expected = {"other.vmr", trip.substr(folder.size()), walk.substr(folder.size())};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNamesIn(folder), expected) << "the untouched leftover stayed";
}
